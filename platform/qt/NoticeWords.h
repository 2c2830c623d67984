// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The words the program adds itself to what the desktop shows (the notice's texts and buttons),
// in its user's language: Russian or Kazakh, English otherwise. The translations travel inside
// the executable; Qt's own, where the system has them, give its standard buttons' words.
class NoticeWords
{
public:
    // The text in the user's language, or as it is without a translation. The first call loads
    // the translations, so that a program that shows no notice never does.
    static QString Tr(const char *source);

    // Loads the translations for the user's language, once; Tr does so itself.
    static void Load();

    // The language that these variables ask for, among those the words are translated into
    // ("ru", "kk"): the first of LANGUAGE's list that has a translation, or else the language of
    // the messages' locale (LC_ALL, else LC_MESSAGES, else LANG), as Qt and GLib choose. Empty
    // for English: none, an English or C entry first, or none translated.
    static QString Language(const std::function<QByteArray(const char *name)> &variable);
};
