// The console's output streams: standard output for console text, standard error for error
// lines, or both collected in memory while a test captures them; each also echoed on the text
// screen of a program that has one.
#include "platform/console.h"
#include "platform/console/internal.h"

#include <langinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/code_page_437.h"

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

std::atomic<bool> utf8Streams{false};

// The program's text (the code page's letters) as the streams carry it: in UTF-8 where the
// locale's character set is UTF-8; elsewhere the upper half, which such a terminal cannot show
// and may take for commands, as '?'. ASCII, line ends and Backspace stay as they are.
std::string StreamText(std::string_view text) {
  if (utf8Streams.load(std::memory_order_relaxed)) return core::CodePage437ToUtf8(text);
  std::string plain(text);
  for (char& c : plain)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return plain;
}

}  // namespace

void UseLocaleCharacters() {
  // NOTE: the locale is asked once, and the program's own character handling stays in the
  // "C" locale it started in.
  const char* started = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = started != nullptr ? started : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  utf8Streams.store(utf8, std::memory_order_relaxed);
}

bool ConsoleWrite(std::string_view text, bool asIs) {
  EchoOnTextScreen(text);
  return TranscriptWrite(text, asIs);
}

bool TranscriptWrite(std::string_view program, bool asIs) {
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  if (s.Captured) {
    s.Output.append(program);
    return true;
  }
  const std::string text = asIs ? std::string(program) : StreamText(program);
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

void ErrorWrite(std::string_view program) {
  EchoOnTextScreen(program);
  Streams& s = TheStreams();
  std::lock_guard lock(s.Mutex);
  if (s.Captured) {
    s.Errors.append(program);
    return;
  }
  const std::string text = StreamText(program);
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
