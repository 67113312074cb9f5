// A framed message link over a pair of pipes, for the tests that fork a
// second process as the other machine of a session.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <vector>

#include "byte_order.h"
#include "fvn_types.h"

// One framed message over a pipe: i32 type, i32 size, the bytes.
struct Pipe {
  int in = -1, out = -1;

  void Send(i32 type, const u8* data, i32 size) const {
    u8 head[8];
    StoreLe32(head, static_cast<u32>(type));
    StoreLe32(head + 4, static_cast<u32>(size));
    WriteAll(head, 8);
    WriteAll(data, size);
  }
  // Blocks until a message is waiting; false when the pipe is closed.
  bool Wait() const {
    pollfd p = {in, POLLIN, 0};
    return poll(&p, 1, -1) > 0 && (p.revents & POLLIN);
  }
  // The next message when one is waiting (wait: block for it).
  bool Receive(i32* type, std::vector<u8>* data, bool wait) const {
    pollfd p = {in, POLLIN, 0};
    if (!wait && poll(&p, 1, 0) <= 0) return false;
    u8 head[8];
    if (!ReadAll(head, 8)) return false;
    *type = LoadLeI32(head);
    data->resize(LoadLe32(head + 4));
    return ReadAll(data->data(), static_cast<i32>(data->size()));
  }

 private:
  void WriteAll(const u8* data, i32 size) const {
    for (i32 done = 0; done < size;) {
      const ssize_t n = write(out, data + done, static_cast<size_t>(size - done));
      if (n <= 0) _exit(3);
      done += static_cast<i32>(n);
    }
  }
  bool ReadAll(u8* data, i32 size) const {
    for (i32 done = 0; done < size;) {
      const ssize_t n = read(in, data + done, static_cast<size_t>(size - done));
      if (n <= 0) return false;
      done += static_cast<i32>(n);
    }
    return true;
  }
};
