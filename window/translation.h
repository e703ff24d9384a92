#pragma once

class QCoreApplication;

// Installs Qt's own Japanese texts (はい/いいえ, the edit menu of a text
// field) whatever the user's locale: the window is Japanese throughout.
// Returns false when the translation file is not installed.
bool InstallToolkitTranslation(QCoreApplication& app);
