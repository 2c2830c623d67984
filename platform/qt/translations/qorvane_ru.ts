<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>NoticeWords</name>
    <message>
        <source>the desktop does not know how to start it.</source>
        <translation>рабочий стол не знает, как его запустить.</translation>
    </message>
    <message>
        <source>it ended before it was ready.</source>
        <translation>оно завершилось, прежде чем было готово к работе.</translation>
    </message>
    <message>
        <source>it did not take the document.</source>
        <translation>оно не приняло документ.</translation>
    </message>
    <message>
        <source>it is started through the desktop&apos;s session bus, which is not there.</source>
        <translation>оно запускается через сеансовую шину рабочего стола, а её нет.</translation>
    </message>
    <message>
        <source>Word document</source>
        <translation>Документ Word</translation>
    </message>
    <message>
        <source>its portal, which opens documents for programs in a sandbox, is not there.</source>
        <translation>у него нет портала, который открывает документы для программ в песочнице.</translation>
    </message>
    <message>
        <source>its portal, which opens documents for programs in a sandbox, did not open it.</source>
        <translation>его портал, который открывает документы для программ в песочнице, не открыл документ.</translation>
    </message>
    <message>
        <source>the GIO library (libgio-2.0.so.0) is missing.</source>
        <translation>нет библиотеки GIO (libgio-2.0.so.0).</translation>
    </message>
    <message>
        <source>The desktop could not be asked to open %1 files: %2</source>
        <translation>Не удалось попросить рабочий стол открыть файлы типа «%1»: %2</translation>
    </message>
    <message>
        <source>No application is set up to open %1 files.</source>
        <translation>Для открытия файлов типа «%1» не настроено ни одно приложение.</translation>
    </message>
    <message>
        <source>The application set up to open %1 files could not be started: %2</source>
        <translation>Не удалось запустить приложение, настроенное для открытия файлов типа «%1»: %2</translation>
    </message>
    <message>
        <source>The document was saved as %1</source>
        <translation>Документ сохранён как %1</translation>
    </message>
    <message>
        <source>&amp;Show in Folder</source>
        <translation>&amp;Показать в папке</translation>
    </message>
    <message>
        <source>its desktop entry has no command line that can be run.</source>
        <translation>в его файле .desktop нет командной строки, которую можно выполнить.</translation>
    </message>
    <message>
        <source>its program %1 could not be run (%2).</source>
        <translation>не удалось запустить его программу %1 (%2).</translation>
    </message>
    <message>
        <source>it did not come up within the time the desktop allows.</source>
        <translation>оно не запустилось за время, которое отводит рабочий стол.</translation>
    </message>
    <message>
        <source>the session bus, through which programs in a sandbox ask its portal, is not there.</source>
        <translation>нет сеансовой шины, через которую программы в песочнице обращаются к его порталу.</translation>
    </message>
    <message>
        <source>%1, the application set up to open %2 files, could not be started: %3</source>
        <translation>Не удалось запустить приложение %1, настроенное для открытия файлов типа «%2»: %3</translation>
    </message>
    <message>
        <source>its program %1 could not be found.</source>
        <translation>не найдена его программа %1.</translation>
    </message>
    <message>
        <source>its program %1 is a script for %2, which could not be found.</source>
        <translation>его программа %1 — это сценарий для %2, а программа %2 не найдена.</translation>
    </message>
    <message>
        <source>its program %1 is a script for %2, which could not be run (%3).</source>
        <translation>его программа %1 — это сценарий для %2, а программу %2 не удалось запустить (%3).</translation>
    </message>
    <message>
        <source>the folder %1 that it starts in does not exist.</source>
        <translation>папки %1, в которой оно запускается, не существует.</translation>
    </message>
    <message>
        <source>the folder %1 that it starts in could not be entered (%2).</source>
        <translation>не удалось перейти в папку %1, в которой оно запускается (%2).</translation>
    </message>
    <message>
        <source>it runs in a terminal, and no terminal could be found.</source>
        <translation>оно работает в терминале, а терминал не найден.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
