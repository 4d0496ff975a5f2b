// Looks up a server's name without holding up the host: getaddrinfo may
// wait a long time on a name server that does not answer, so it runs on a
// thread of its own, and the host waits on fd() beside everything else. A
// lookup given up (the host stopping) ends on its own and is then thrown
// away.
#pragma once

#include <netdb.h>
#include <stdint.h>

#include <memory>
#include <string>

namespace headless {

class Resolver {
 public:
  Resolver(const std::string& host, uint16_t port);
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;

  // Readable once the lookup has ended; -1 when it could not be started.
  int fd() const;
  bool done() const;
  // Once done: the addresses, or null with error() set.
  const addrinfo* addresses() const;
  std::string error() const;

 private:
  struct Lookup;
  std::shared_ptr<Lookup> lookup_;
};

}  // namespace headless
