#pragma once
// Who is at the keyboard, as the system names the user.
#include <QString>

namespace journal {

// The login name of the user running the program; empty when the system tells none.
QString systemUserName();

} // namespace journal
