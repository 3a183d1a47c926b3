#pragma once
// What every program of ksd-devo (the window, ksdctl, the test programs) sets
// for its process first thing in main(), before Qt is used.

namespace processsetup {

// Windows builds made with mingw-w64: Qt's regular expressions run without
// PCRE2's just-in-time compiler. With it, a program built here crashes in
// pcre2_jit_stack_free under Wine once a thread that matched an expression
// ends; the interpreter is fast enough for the program's few expressions.
// QT_ENABLE_REGEXP_JIT set by the caller still wins.
void applyPlatformSettings();

} // namespace processsetup
