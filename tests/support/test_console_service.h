// A console service for tests, "test" with the prompt "test> ": it keeps every line
// it is sent and answers each with "got LINE", or with "one\ntwo" for "two lines".
// It joins the debug console when made and leaves it when deleted.
#pragma once

#include <string>
#include <vector>

#include "core/debug_console.h"

class TestConsoleService : public CConsoleService {
 public:
  TestConsoleService() : CConsoleService("test", "test> ") {}

  void handleLine(CConsoleSession* /*session*/, const char* line) override {
    lines.push_back(line);
    std::string answer = lines.back() == "two lines" ? "one\ntwo" : "got " + lines.back();
    print(answer.c_str());
  }

  std::vector<std::string> lines;
};
