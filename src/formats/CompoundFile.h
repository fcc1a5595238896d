#pragma once
// Checks on the compound file (OLE2) container of an Excel 97-2003 workbook,
// made before the file is handed to libfreexl.
#include <QString>

// False with a reason when the directory of the compound file at `path` is not
// a well-formed chain of sectors, or one of its entries claims a name longer
// than the 64 bytes an entry holds. libfreexl copies such a name past the end
// of its buffer, so the file must not reach it. A file that is not a compound
// file at all passes: libfreexl reports that itself.
bool CompoundDirectoryNamesFit(const QString& path, QString* why);
