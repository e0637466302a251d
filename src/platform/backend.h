// What a backend does for the emulated machine: show the screen and deliver
// keys. The viewer never sees this interface; the machine calls it.
#pragma once

#include <string_view>

namespace sphera {

class Keyboard;
class Screen;

class Backend {
 public:
  enum class Pump {
    Poll,  // the program polls: return at once
    Read,  // the program is about to read a key: return at once
    Wait,  // the buffer is empty and the program waits: block until a key or an event
  };

  virtual ~Backend() = default;

  // The machine's screen, handed over once when the machine is built.
  virtual void attach(const Screen& screen) = 0;

  // The attached screen's mode changed (a window opens or resizes), or the
  // program is about to end with the mode found at start (the window closes).
  virtual void modeChanged() = 0;

  // Moves keys into the buffer. May present the screen. Throws `ProgramEnd`
  // when there will never be another key (a closed window, a used-up script).
  virtual void pumpKeys(Keyboard& keyboard, Pump pump) = 0;

  // Called now and then while the program draws without reading keys, so a
  // window can present progress and stay responsive. Must be cheap.
  virtual void showProgress() {}

  // Text the program printed, with '\n' for each new line.
  virtual void textOut(std::string_view text) = 0;

  // Whether the line being typed should reach `textOut` key by key, as the
  // screen shows it (a backspace as "\b \b"), rather than whole after Enter.
  // Someone watching the text live needs to see what they type.
  virtual bool echoesTyping() const { return false; }

  // Whether printed text is seen where standard error is (the same
  // terminal), so a message both show would be read twice.
  virtual bool textShownWithErrors() const { return false; }

  // The program ends (normally or after a failure report).
  virtual void finish() = 0;
};

}  // namespace sphera
