// A framed message link over a pair of pipes, for the tests that fork a
// second process as the other machine of a session.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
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

// Forks the other machine: the child runs client with its end of the link
// and exits with status 0; the parent gets its end in *parent and the child's
// id (-1 when the pipes or the fork failed). The parent closes its ends.
inline pid_t ForkPeer(const std::function<void(const Pipe&)>& client, Pipe* parent) {
  int toClient[2], toHost[2];
  if (pipe(toClient) != 0) return -1;
  if (pipe(toHost) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(toClient[1]);
    close(toHost[0]);
    client(Pipe{toClient[0], toHost[1]});
    _exit(0);
  }
  close(toClient[0]);
  close(toHost[1]);
  *parent = Pipe{toHost[0], toClient[1]};
  return child;
}

// Takes the other machine's last message into *last, waits for its end and
// closes the link: whether the message came and the child exited with 0.
inline bool FinishPeer(Pipe* link, pid_t child, std::vector<u8>* last) {
  i32 type = 0;
  const bool got = link->Receive(&type, last, true);
  int status = -1;
  waitpid(child, &status, 0);
  close(link->in);
  close(link->out);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
