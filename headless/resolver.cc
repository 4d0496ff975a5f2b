/*
 * Runs one blocking getaddrinfo on a detached thread and publishes its outcome through a shared
 * Lookup. The constructor fills in host and service before the thread starts; the thread stores
 * the outcome, then sets the flag, and last writes the byte that wakes the waiting side. Readers
 * check done() before they touch the outcome.
 */
#include "resolver.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace headless {

// Shared by the host and the lookup's thread; the last of them frees it.
struct Resolver::Lookup {
  // Closing the pipe here rather than with the Resolver keeps the write end valid for a thread
  // that outlives it.
  ~Lookup() {
    if (result) freeaddrinfo(result);
    for (int end : signal)
      if (end >= 0) close(end);
  }

  std::string host, service;
  addrinfo* result = nullptr;
  int status = 0;
  int signal[2] = {-1, -1};  // the thread writes a byte once it has set the above
  std::atomic<bool> finished{false};
};

Resolver::Resolver(const std::string& host, uint16_t port) : lookup_(std::make_shared<Lookup>()) {
  lookup_->host = host;
  lookup_->service = std::to_string(port);
  if (pipe2(lookup_->signal, O_CLOEXEC | O_NONBLOCK) != 0) {
    lookup_->status = EAI_SYSTEM;
    lookup_->finished = true;
    return;
  }
  try {
    std::thread([lookup = lookup_] {
      addrinfo hints = {};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      lookup->status =
          getaddrinfo(lookup->host.c_str(), lookup->service.c_str(), &hints, &lookup->result);
      // The release pairs with the acquire in done(): whoever reads true also sees the status and
      // result stored before it.
      lookup->finished.store(true, std::memory_order_release);
      const char byte = 0;
      (void)!write(lookup->signal[1], &byte, 1);
    }).detach();
  } catch (const std::system_error&) {
    lookup_->status = EAI_SYSTEM;  // no thread to be had
    lookup_->finished = true;
  }
}

int Resolver::fd() const { return lookup_->signal[0]; }

bool Resolver::done() const { return lookup_->finished.load(std::memory_order_acquire); }

const addrinfo* Resolver::addresses() const {
  return done() && lookup_->status == 0 ? lookup_->result : nullptr;
}

std::string Resolver::error() const {
  if (!done()) return "";
  return "cannot resolve " + lookup_->host + ": " + gai_strerror(lookup_->status);
}

}  // namespace headless
