// heapwalk: prints what a running session holds (modules, tasks, global blocks, system heaps).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/kernel/session.h"
#include "tools/heapwalk/report.h"

namespace {

// Goes to stdout when help was asked for and to stderr after a bad option. The extra sections are
// listed from their table, so a new one appears in the help without a change here.
void Usage(FILE* to) {
  std::fprintf(to, "usage: heapwalk [--session=NAME] [--json]");
  for (const heapwalk::Section& s : heapwalk::ExtraSections()) std::fprintf(to, " [%s]", s.option);
  std::fprintf(to,
               "\n\n"
               "Prints the modules, tasks, global blocks and the USER, GDI, menu and string heaps\n"
               "of a running session (default: the user's session on this display).\n"
               "  --session=NAME  the session to read\n"
               "  --json          print the report as JSON\n"
               "  --help          this text\n"
               "  --version       the version\n");
  for (const heapwalk::Section& s : heapwalk::ExtraSections()) std::fprintf(to, "  %-15s %s\n", s.option, s.help);
}

}  // namespace

int main(int argc, char** argv) {
  kernel::SessionOptions options;
  options.create = false;
  bool json = false;
  std::vector<const heapwalk::Section*> extra;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--session=", 0) == 0) {
      // Ten is the length of "--session=". With nothing after it the name stays empty, as if the
      // option had not been given.
      options.name = a.substr(10);
    } else if (a == "--json") {
      json = true;
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("heapwalk 3.20\n");
      return 0;
    } else {
      const heapwalk::Section* found = nullptr;
      for (const heapwalk::Section& s : heapwalk::ExtraSections()) {
        // The pointer is kept and used after this loop, so ExtraSections must return a reference
        // to storage that outlives the call.
        if (a == s.option) found = &s;
      }
      if (!found) {
        std::fprintf(stderr, "heapwalk: unknown option %s\n", a.c_str());
        Usage(stderr);
        return 2;
      }
      extra.push_back(found);
    }
  }
  std::string error;
  auto session = kernel::Session::Open(options, &error);
  if (!session) {
    std::fprintf(stderr, "heapwalk: %s\n", error.c_str());
    // The advice depends on the start of the error text, so rewording that message in
    // Session::Open would silently drop it.
    if (error.rfind("no session", 0) == 0)
      std::fprintf(stderr,
                   "heapwalk: no session is running%s%s. Start one with kestrune or kstrsrm (make run,\n"
                   "make run-monitor), then run heapwalk beside it with the same --session.\n",
                   options.name.empty() ? "" : " under the name ", options.name.c_str());
    return 1;
  }
  // Collect and the sections take no session argument, so the session must be made current before
  // they run, and stay open until they are done.
  kernel::Session::MakeCurrent(session.get());
  heapwalk::Object report = heapwalk::Collect();
  // Sections that return a value join the report and are formatted along with it.
  for (const heapwalk::Section* s : extra)
    if (s->produce) report.emplace_back(s->key, s->produce());
  std::string out = json ? heapwalk::ToJson(report) : heapwalk::ToText(report);
  // Sections that print themselves follow: spliced into the JSON object, or appended as text.
  for (const heapwalk::Section* s : extra) {
    if (!s->print) continue;
    std::ostringstream part;
    s->print(part, json);
    if (json) {
      std::string value = part.str();
      while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
      // Each splice removes the closing brace and puts it back: {"a":1} with key k and value 2
      // becomes {"a":1,"k":2}. The comma is right because the report is never empty, and the final
      // newline has to wait until after the loop or pop_back would take it instead.
      out.pop_back();  // the report object's closing brace
      out.append(",\"").append(s->key).append("\":").append(value).append("}");
    } else {
      out.append("\n").append(part.str());
    }
  }
  if (json) out += "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
