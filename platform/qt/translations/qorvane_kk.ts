<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!DOCTYPE TS>
<TS version="2.1" language="kk_KZ">
<context>
    <name>NoticeWords</name>
    <message>
        <source>the desktop does not know how to start it.</source>
        <translation>жұмыс үстелі оны қалай іске қосуды білмейді.</translation>
    </message>
    <message>
        <source>it ended before it was ready.</source>
        <translation>ол жұмысқа дайын болмай тұрып аяқталды.</translation>
    </message>
    <message>
        <source>it did not take the document.</source>
        <translation>ол құжатты қабылдамады.</translation>
    </message>
    <message>
        <source>it is started through the desktop&apos;s session bus, which is not there.</source>
        <translation>ол жұмыс үстелінің сеанс шинасы арқылы іске қосылады, ал ондай шина жоқ.</translation>
    </message>
    <message>
        <source>Word document</source>
        <translation>Word құжаты</translation>
    </message>
    <message>
        <source>its portal, which opens documents for programs in a sandbox, is not there.</source>
        <translation>оның оқшауланған ортадағы бағдарламалар үшін құжаттарды ашатын порталы жоқ.</translation>
    </message>
    <message>
        <source>its portal, which opens documents for programs in a sandbox, did not open it.</source>
        <translation>оның оқшауланған ортадағы бағдарламалар үшін құжаттарды ашатын порталы құжатты ашпады.</translation>
    </message>
    <message>
        <source>the GIO library (libgio-2.0.so.0) is missing.</source>
        <translation>GIO кітапханасы (libgio-2.0.so.0) жоқ.</translation>
    </message>
    <message>
        <source>The desktop could not be asked to open %1 files: %2</source>
        <translation>«%1» түріндегі файлдарды ашуды жұмыс үстелінен сұрау мүмкін болмады: %2</translation>
    </message>
    <message>
        <source>No application is set up to open %1 files.</source>
        <translation>«%1» түріндегі файлдарды ашу үшін ешбір қолданба бапталмаған.</translation>
    </message>
    <message>
        <source>The application set up to open %1 files could not be started: %2</source>
        <translation>«%1» түріндегі файлдарды ашуға бапталған қолданбаны іске қосу мүмкін болмады: %2</translation>
    </message>
    <message>
        <source>The document was saved as %1</source>
        <translation>Құжат мына атпен сақталды: %1</translation>
    </message>
    <message>
        <source>&amp;Show in Folder</source>
        <translation>&amp;Бумада көрсету</translation>
    </message>
    <message>
        <source>its desktop entry has no command line that can be run.</source>
        <translation>оның .desktop файлында орындалатын командалық жол жоқ.</translation>
    </message>
    <message>
        <source>its program %1 could not be run (%2).</source>
        <translation>оның %1 бағдарламасын іске қосу мүмкін болмады (%2).</translation>
    </message>
    <message>
        <source>it did not come up within the time the desktop allows.</source>
        <translation>ол жұмыс үстелі рұқсат ететін уақыт ішінде іске қосылмады.</translation>
    </message>
    <message>
        <source>the session bus, through which programs in a sandbox ask its portal, is not there.</source>
        <translation>оқшауланған ортадағы бағдарламалар оның порталына жүгінетін сеанс шинасы жоқ.</translation>
    </message>
    <message>
        <source>%1, the application set up to open %2 files, could not be started: %3</source>
        <translation>«%2» түріндегі файлдарды ашуға бапталған %1 қолданбасын іске қосу мүмкін болмады: %3</translation>
    </message>
    <message>
        <source>its program %1 could not be found.</source>
        <translation>оның %1 бағдарламасы табылмады.</translation>
    </message>
    <message>
        <source>its program %1 is a script for %2, which could not be found.</source>
        <translation>оның %1 бағдарламасы — %2 үшін жазылған скрипт, ал %2 бағдарламасы табылмады.</translation>
    </message>
    <message>
        <source>its program %1 is a script for %2, which could not be run (%3).</source>
        <translation>оның %1 бағдарламасы — %2 үшін жазылған скрипт, ал %2 бағдарламасын іске қосу мүмкін болмады (%3).</translation>
    </message>
    <message>
        <source>the folder %1 that it starts in does not exist.</source>
        <translation>ол іске қосылатын %1 бумасы жоқ.</translation>
    </message>
    <message>
        <source>the folder %1 that it starts in could not be entered (%2).</source>
        <translation>ол іске қосылатын %1 бумасына өту мүмкін болмады (%2).</translation>
    </message>
    <message>
        <source>it runs in a terminal, and no terminal could be found.</source>
        <translation>ол терминалда жұмыс істейді, бірақ терминал табылмады.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Close</source>
        <translation>Жабу</translation>
    </message>
</context>
</TS>
