// The transaction export files: after each transaction the completed-
// transaction record CompTran is appended to one file in the export folder,
// for a back-office system to collect, in the format FileFormatCompTran
// chooses: 1 JSON (objects back to back, each with its "Field" entries),
// 2 XML (one "KxTransaction" element a transaction under the root
// "CompTran"), 3 CSV (one line of 69 quoted fields a transaction). The upload
// sends the file and removes it (delivery/logs_exports/export_upload.h).
//
// The exports run on the main thread, called by the transaction log writer
// right after it filled CompTran; each appends under the export files' lock.
// A failed export writes one warning to the message log and nothing else.
#pragma once

#include <libxml/xmlstring.h>

void ExportTransactionInJSON();
void ExportTransactionInXML();
void ExportTransactionInCSV();

// The text converted from the named encoding ("ISO-8859-1") to UTF-8, owned
// by the caller (xmlFree); null for an empty text, an unknown encoding or a
// lack of memory.
xmlChar* ConvertXMLText(const char* text, const char* encoding);
// The XML library's error handler while the XML export runs: drops every
// message.
void DiscardXMLErrorText(void* context, const char* message, ...);
