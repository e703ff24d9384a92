#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's own Japanese texts (はい/いいえ, the edit menu of a text
// field) whatever the user's locale: the window is Japanese throughout.
// They are read from DIRECTORY, Qt's translations directory unless given;
// where they are not installed (the package only recommends them), the
// program's own Japanese for the few toolkit texts the window shows takes
// their place. Returns the translator installed, owned by the application.
QTranslator* InstallToolkitTranslation(QCoreApplication& app, const QString& directory = {});
