#pragma once
// Where the program finds the data that comes with it: the language catalogues
// and flags ("languages") and the report templates ("reports").
#include <QString>

namespace datafolders {

// The folder `name` beside the program file, with no trailing separator. It is
// returned whether or not it exists; callers treat a missing folder as empty.
QString programDataFolder(const QString& name);

} // namespace datafolders
