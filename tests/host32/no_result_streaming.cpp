// The test library can stream results to a socket, which the 32-bit tests never ask for. Its one call of the name
// resolver would make the static link warn that the resolver needs glibc's shared libraries at run time; the link
// sends that call here instead.
#include <netdb.h>

extern "C" int __wrap_getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_SERVICE; }
