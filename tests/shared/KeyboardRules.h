// SPDX-License-Identifier: MIT
#pragma once

// The main window's keyboard rules, one table for both platforms: each window test maps these
// keys to its own key events, types them into a window as it is at start and checks where the
// focus ends and which document, if any, was opened.

#include <vector>

enum class AbstractKey {
    Tab,
    Return,
    Space,
    Escape,
    Up,
    Down,
    Left,
    Right,
    // The keypad's, Num Lock off.
    KeypadUp,
    KeypadDown,
    KeypadLeft,
    KeypadRight,
    KeypadEnter,
    LetterP,
};

struct KeyStroke
{
    AbstractKey key;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct KeyboardRule
{
    const char *name;
    std::vector<KeyStroke> keys;
    const char *focus; // the control that ends with the focus
    int pressedRow; // the catalogue row opened, 0 for none
};

inline const std::vector<KeyboardRule> &KeyboardRules()
{
    using enum AbstractKey;
    const KeyStroke tab { Tab };
    const KeyStroke shiftTab { Tab, true };
    static const std::vector<KeyboardRule> rules = {
        { "FirstFocusIsThePageControl", {}, "PageControl1", 0 },
        { "EnterAtStartDoesNothing", { { Return } }, "PageControl1", 0 },
        { "TabThenEnterOpensRow1", { tab, { Return } }, "Button1", 1 },
        { "TabWrapsAfterButton4", { tab, tab, tab, tab, tab }, "PageControl1", 0 },
        { "ShiftTabFromStartReachesButton4", { shiftTab }, "Button4", 0 },
        { "TabFromButton4ReachesThePageControl", { shiftTab, tab }, "PageControl1", 0 },
        { "ShiftTabFromButton1ReachesThePageControl", { tab, shiftTab }, "PageControl1", 0 },
        { "ShiftTabFromButton3ReachesButton2", { tab, tab, tab, shiftTab }, "Button2", 0 },
        { "DownFromButton4WrapsToButton1", { shiftTab, { Down } }, "Button1", 0 },
        { "UpFromButton1WrapsToButton4", { tab, { Up } }, "Button4", 0 },
        { "LeftFromButton1WrapsToButton4", { tab, { Left } }, "Button4", 0 },
        { "RightMovesToTheNextButton", { tab, { Right } }, "Button2", 0 },
        // The keypad's arrows move the focus as the others do, wrapping at the ends.
        { "KeypadDownFromButton4WrapsToButton1", { shiftTab, { KeypadDown } }, "Button1", 0 },
        { "KeypadRightFromButton4WrapsToButton1", { shiftTab, { KeypadRight } }, "Button1", 0 },
        { "KeypadUpFromButton1WrapsToButton4", { tab, { KeypadUp } }, "Button4", 0 },
        { "KeypadLeftFromButton1WrapsToButton4", { tab, { KeypadLeft } }, "Button4", 0 },
        { "KeypadDownMovesToTheNextButton", { tab, { KeypadDown } }, "Button2", 0 },
        { "ArrowsOnThePageControlChangeNothing", { { Left }, { Right }, { Up }, { Down } },
            "PageControl1", 0 },
        { "SpaceClicksTheFocusedButton", { tab, tab, { Space } }, "Button2", 2 },
        { "KeypadEnterClicksTheFocusedButton", { tab, tab, tab, { KeypadEnter } }, "Button3", 3 },
        { "DownThenEnterOpensRow4", { tab, { Down }, { Down }, { Down }, { Return } }, "Button4",
            4 },
        { "CtrlEnterDoesNothing", { tab, { Return, false, true } }, "Button1", 0 },
        { "ShiftEnterDoesNothing", { tab, { Return, true } }, "Button1", 0 },
        { "AltEnterDoesNothing", { tab, { Return, false, false, true } }, "Button1", 0 },
        { "EscapeDoesNothing", { tab, { Escape } }, "Button1", 0 },
        { "CtrlTabChangesNothing", { { Tab, false, true } }, "PageControl1", 0 },
        { "CtrlTabOnAButtonChangesNothing", { tab, { Tab, false, true } }, "Button1", 0 },
        { "CtrlShiftTabOnAButtonChangesNothing", { tab, { Tab, true, true } }, "Button1", 0 },
        { "AltLetterDoesNothing", { tab, { LetterP, false, false, true } }, "Button1", 0 },
    };
    return rules;
}
