#pragma once

class QString;
class QWidget;

// What screen readers are told about the window's own controls: the window a
// frame, the labels static text related to their headings, the amount field a
// text whose attribute runs cover it. Installed once for the application.
void InstallWindowAccessibility();

// Has screen readers say the text now, without moving the focus from where
// it is; the announcer is the hidden child of the window made for it.
QWidget* CreateAnnouncer(QWidget* window);
void Announce(QWidget* announcer, const QString& text);
