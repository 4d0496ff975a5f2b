#include <readline/history.h>
#include <readline/readline.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "line_editor.h"

namespace {

// Readline's callback interface keeps the input line between reads, so the
// sim's loop stays in charge of waiting.
class ReadlineEditor : public LineEditor {
 public:
  ReadlineEditor(const std::string& prompt, LineHandler onLine, EndHandler onEnd)
      : onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
    active = this;
    rl_catch_signals = 0;  // the sim's own handlers end it cleanly
    rl_callback_handler_install(prompt.c_str(), &OnLine);
  }

  ~ReadlineEditor() override {
    rl_callback_handler_remove();
    active = nullptr;
  }

  void ReadReady() override { rl_callback_read_char(); }

  // While a line is being handled readline shows no prompt; it draws a
  // fresh one afterwards.
  void Print(const std::string& line) override {
    if (!handling_) rl_clear_visible_line();
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
    if (!handling_) rl_forced_update_display();
  }

 private:
  static void OnLine(char* line) {
    if (!line) {
      fputc('\n', stdout);
      active->onEnd_();
      return;
    }
    const std::string text = line;
    free(line);
    if (!text.empty()) add_history(text.c_str());
    active->handling_ = true;
    active->onLine_(text);
    active->handling_ = false;
  }

  static ReadlineEditor* active;  // readline's handler is a plain function
  LineHandler onLine_;
  EndHandler onEnd_;
  bool handling_ = false;
};

ReadlineEditor* ReadlineEditor::active = nullptr;

}  // namespace

std::unique_ptr<LineEditor> OpenLineEditor(const std::string& prompt, LineHandler onLine,
                                           EndHandler onEnd) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return OpenPlainLines(std::move(onLine), std::move(onEnd));
  return std::make_unique<ReadlineEditor>(prompt, std::move(onLine), std::move(onEnd));
}
