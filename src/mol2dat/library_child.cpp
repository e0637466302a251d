// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The child writes tagged records to a pipe: 'S' a molecule, 'E' an error
// message, 'M' out of memory, 'D' done. Strings go as a length and bytes,
// numbers in the machine's own layout (both ends are one program).
#include "mol2dat/library_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "mol2dat/molecule.h"
#include "platform/stop_request.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer by a macro, Clang through __has_feature. That test sits in
// its own nested #if because a preprocessor without __has_feature could not parse it.
#define SPHERA_CHILD_MEMORY_UNLIMITED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPHERA_CHILD_MEMORY_UNLIMITED 1
#endif
#endif

namespace sphera::mol2dat {
namespace {

// A molecule's fields in the order both ends know.
class Writer {
 public:
  // The length goes first, so the bytes may hold anything, zeros included: "CCO" takes 4 + 3 = 7
  // bytes.
  void text(const std::string& s) {
    number(static_cast<std::uint32_t>(s.size()));
    bytes_.append(s);
  }
  template <typename T>
  void number(T value) {
    // Copies the value's raw bytes. Callers cast to fixed-width types because Reader::number must
    // be asked for exactly the same type.
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // Nothing in the record names its fields, so Reader::structure must take them in this same order
  // and width; a field added here must be added there too. Residues have their own count, which
  // may be zero.
  void structure(const Structure& s) {
    bytes_ += 'S';
    text(s.title);
    number(static_cast<std::int32_t>(s.dimensions));
    number(static_cast<std::uint32_t>(s.atoms.size()));
    for (const SourceAtom& a : s.atoms) {
      text(a.element);
      number(a.x);
      number(a.y);
      number(a.z);
      number(static_cast<std::int32_t>(a.line));
    }
    number(static_cast<std::uint32_t>(s.residues.size()));
    for (const AtomResidue& r : s.residues) {
      text(r.name);
      text(r.chain);
      number(static_cast<std::int32_t>(r.number));
      text(r.numberText);
      bytes_ += r.insertion;
      bytes_ += r.hetero ? '1' : '0';
    }
  }
  void tagged(char tag, const std::string& message) {
    bytes_ += tag;
    text(message);
  }
  // Sends what was gathered; false when the parent is gone.
  bool send(int fd) {
    // A pipe may accept only part of a large record, so the rest is offered again from `done`. The
    // buffer is emptied only after everything went out, ready for the next record.
    std::size_t done = 0;
    while (done < bytes_.size()) {
      const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    bytes_.clear();
    return true;
  }

 private:
  std::string bytes_;
};

// Reads what the child sent, waiting as needed. Throws StreamEnded when the
// child's end closed before the record was whole.
struct StreamEnded {};
struct Stopped {};

class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}
  char tag() { return static_cast<char>(take(1)[0]); }
  std::string text() {
    const auto size = number<std::uint32_t>();
    return take(size);
  }
  template <typename T>
  T number() {
    T value{};
    const std::string raw = take(sizeof value);
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
  }
  Structure structure() {
    Structure s;
    s.title = text();
    s.dimensions = number<std::int32_t>();
    const auto atoms = number<std::uint32_t>();
    for (std::uint32_t i = 0; i < atoms; ++i) {
      SourceAtom a;
      a.element = text();
      a.x = number<double>();
      a.y = number<double>();
      a.z = number<double>();
      a.line = number<std::int32_t>();
      s.atoms.push_back(std::move(a));
    }
    const auto residues = number<std::uint32_t>();
    for (std::uint32_t i = 0; i < residues; ++i) {
      AtomResidue r;
      r.name = text();
      r.chain = text();
      r.number = number<std::int32_t>();
      r.numberText = text();
      r.insertion = take(1)[0];
      r.hetero = take(1)[0] == '1';
      s.residues.push_back(std::move(r));
    }
    return s;
  }

 private:
  // Returns exactly `size` bytes, however the pipe split them. Unread bytes start at at_: with 12
  // bytes buffered, at_ at 10 and 4 wanted, the 10 used bytes are dropped and reading goes on
  // until the 2 left have grown to at least 4.
  std::string take(std::size_t size) {
    while (buffer_.size() - at_ < size) {
      if (at_ > 0) {
        buffer_.erase(0, at_);
        at_ = 0;
      }
      // A stop request is looked at every so often, as a signal may have
      // come just before the wait.
      pollfd watched{fd_, POLLIN, 0};
      if (stopRequested()) throw Stopped{};
      const int ready = ::poll(&watched, 1, 100);
      if (ready < 0 && errno != EINTR) throw StreamEnded{};
      // Covers both a timeout (0) and an interrupted poll (-1 with EINTR); either way the loop
      // comes back to the stop check within about 100 ms.
      if (ready <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw StreamEnded{};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    std::string out = buffer_.substr(at_, size);
    at_ += size;
    return out;
  }

  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;
};

void limitChild(pid_t parent) {
  // A parent that dies (a signal it does not catch) takes the child along.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl took effect, and then no death signal would come; a
  // changed parent id reveals that.
  if (::getppid() != parent) ::_exit(1);
  // At 120 seconds of processor time the soft limit sends SIGXCPU; at 125 the hard limit sends
  // SIGKILL. howItEnded reads both as a timeout.
  rlimit time{static_cast<rlim_t>(kChildSeconds), static_cast<rlim_t>(kChildSeconds + 5)};
  setrlimit(RLIMIT_CPU, &time);
#ifndef SPHERA_CHILD_MEMORY_UNLIMITED
  rlimit memory{static_cast<rlim_t>(kChildMemory), static_cast<rlim_t>(kChildMemory)};
  setrlimit(RLIMIT_AS, &memory);
#endif
  // A core file of a crash on a hostile file helps nobody.
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) {
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::close(quiet);
  }
  // Fork hands down the parent's signal handling; with the defaults back, these signals simply end
  // the child.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) std::signal(signal, SIG_DFL);
}

// Never returns into the parent's code: _exit skips the destructors and stdio buffers copied by
// the fork. Each molecule is sent as soon as it is made, then one closing record says how the work
// ended.
[[noreturn]] void runChild(int fd, pid_t parent,
                           const std::function<void(const StructureSink&)>& work) {
  limitChild(parent);
  Writer writer;
  try {
    work([&](Structure&& structure, int) {
      writer.structure(structure);
      if (!writer.send(fd)) ::_exit(1);
    });
    // The empty text is still sent, as the parent reads a message after this tag.
    writer.tagged('D', {});
  } catch (const ConversionError& e) {
    // ConversionError is a std::exception too, so it must be caught first to keep its own tag and
    // wording.
    writer.tagged('E', e.what());
  } catch (const std::bad_alloc&) {
    writer.tagged('M', {});
  } catch (const std::exception& e) {
    writer.tagged('X', e.what());
  } catch (...) {
    writer.tagged('X', "an unknown failure");
  }
  writer.send(fd);
  ::_exit(0);
}

// Ends and reaps the child however the parent leaves, and says how it ended.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  // Runs also when the caller's sink throws, so no child is left running or unreaped.
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as reaped. The destructor's test then matters, since kill with pid -1 would
    // signal every process this one may signal.
    pid_ = -1;
    return status;
  }
  void kill() { ::kill(pid_, SIGKILL); }

 private:
  pid_t pid_;
};

std::string howItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL)
      return "Open Babel did not finish reading it within " + std::to_string(kChildSeconds) +
             " seconds";
    return std::string("Open Babel crashed reading it (") + strsignal(signal) + ")";
  }
  return "Open Babel stopped reading it (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

// The parent's loop hands over 'S' records until a closing record, the end of the pipe or a stop
// request. Every way out reaps the child, by an explicit wait or by Child's destructor.
void runInChild(const std::string& label, const std::function<void(const StructureSink&)>& work,
                const StructureSink& sink) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    reject(label, std::string("cannot start Open Babel: ") + std::strerror(errno));
  // Text still waiting in stdio buffers would be copied by fork and could come out twice.
  std::fflush(nullptr);
  // Taken before the fork, so that the child can compare it with its own getppid.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved because the close calls may overwrite errno.
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    reject(label, std::string("cannot start Open Babel: ") + std::strerror(error));
  }
  if (pid == 0) {
    ::close(ends[0]);
    runChild(ends[1], parent, work);
  }
  ::close(ends[1]);
  // Declared before `child` and so destroyed after it: the child is killed and reaped before the
  // pipe's reading end closes.
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{ends[0]};
  Child child(pid);
  Reader reader(ends[0]);
  int number = 0;
  try {
    for (;;) {
      const char tag = reader.tag();
      if (tag == 'S') {
        sink(reader.structure(), ++number);
        continue;
      }
      // For 'M' the message is left unread, as the wording below needs none.
      const std::string message = tag == 'M' ? std::string() : reader.text();
      child.wait();
      if (tag == 'D') return;
      // Thrown as received: the child already worded it in full, so adding the label would name
      // the file twice.
      if (tag == 'E') throw ConversionError(message);
      if (tag == 'M') reject(label, "not enough memory to convert it");
      reject(label, "Open Babel cannot read it (" + message + ")");
    }
  } catch (const StreamEnded&) {
    // The pipe closed before a closing record arrived, so only the exit status can tell what
    // happened.
    reject(label, howItEnded(child.wait()));
  } catch (const Stopped&) {
    // The kill must come before the wait, or the parent would sit until the child finished by
    // itself.
    child.kill();
    child.wait();
    reject(label, "interrupted");
  }
}

}  // namespace sphera::mol2dat
