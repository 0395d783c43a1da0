// Display lists, as the rest of the driver uses them.
#pragma once

namespace zephrel {

struct DisplayListOp;
struct GLContext;

// dlist_context_release also cleans up after an init that failed or never ran, and after a list left open.
bool dlist_context_init(GLContext* gc);
void dlist_context_release(GLContext* gc);
// gc gives up its own lists and takes the other context's.
void dlist_share(GLContext* gc, GLContext* other);

// What is recorded while it lives stands for one drawing command, which a run inside glBegin/glEnd refuses as a whole,
// as the command itself would be refused there.
class [[nodiscard]] RecordedDrawing {
 public:
  explicit RecordedDrawing(GLContext* gc);
  ~RecordedDrawing();
  RecordedDrawing(const RecordedDrawing&) = delete;
  RecordedDrawing& operator=(const RecordedDrawing&) = delete;

 private:
  DisplayListOp* mark_;
};

}  // namespace zephrel
