// The console's output streams: standard output for console text, standard error for error
// lines, or both collected in memory while a test captures them; each also echoed on the text
// screen of a program that has one.
#include "platform/console.h"
#include "platform/console/internal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform::console {
namespace {

struct Streams {
  std::mutex Mutex;
  bool Captured = false;
  std::string Output;
  std::string Errors;
};

Streams& TheStreams() {
  // NOTE: never destroyed, so that a line written while the process ends still has somewhere
  // to go.
  static Streams* streams = new Streams;
  return *streams;
}

}  // namespace

bool ConsoleWrite(std::string_view text) {
  EchoOnTextScreen(text);
  return TranscriptWrite(text);
}

bool TranscriptWrite(std::string_view text) {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  if (s.Captured) {
    s.Output.append(text);
    return true;
  }
  // NOTE: flushed at once, since prompts end without a line end and the answer is read next.
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  int error = errno;
  if (std::fflush(stdout) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    std::clearerr(stdout);
    errno = error;
  }
  return written;
}

bool TranscriptIsTerminal() {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  return !s.Captured && isatty(STDOUT_FILENO) == 1;
}

void ErrorWrite(std::string_view text) {
  EchoOnTextScreen(text);
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  if (s.Captured) {
    s.Errors.append(text);
    return;
  }
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform::console

namespace platform {

void WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  console::ErrorWrite(line);
}

}  // namespace platform

namespace platform::console {

void FlushConsole() {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  if (!s.Captured) std::fflush(stdout);
}

void CaptureConsoleOutput(bool on) {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  s.Captured = on;
  s.Output.clear();
  s.Errors.clear();
}

std::string TakeCapturedOutput() {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  std::string text;
  text.swap(s.Output);
  return text;
}

std::string TakeCapturedErrors() {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  std::string text;
  text.swap(s.Errors);
  return text;
}

}  // namespace platform::console
