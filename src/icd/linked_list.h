// The doubly linked lists of records, each behind a static head record. Newest first.
#pragma once

namespace zephrel {

template <class Record>
void link_behind(Record& head, Record* record) {
  record->prev = &head;
  record->next = head.next;
  if (head.next) head.next->prev = record;
  head.next = record;
}

template <class Record>
void unlink(Record* record) {
  record->prev->next = record->next;
  if (record->next) record->next->prev = record->prev;
}

template <class Record, class Predicate>
Record* find_from(Record* first, Predicate matches) {
  while (first && !matches(*first)) first = first->next;
  return first;
}

}  // namespace zephrel
