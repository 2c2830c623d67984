// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// What makes a file a Word 97-2003 document that any office program opens: a Compound File of
// version 3 or 4 whose root is a Word document, holding a WordDocument stream that begins with
// the Word File Information Block, neither encrypted nor obfuscated, and the table stream it
// names.
struct WordDocumentCheck
{
    QString problem; // empty when the bytes pass
    qsizetype fibOffset = -1; // where the File Information Block lies in the bytes
};

WordDocumentCheck checkWordDocument(QByteArrayView bytes);
