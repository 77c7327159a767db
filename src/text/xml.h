#pragma once
// The Big5 XML engine in one include: the event reader (tXML_Big5), its text rules, and the
// record tree with path lookup (tXML_Big5_Structure, tDataRecord, ParseFlag).

#include "text/xml_reader.h"
#include "text/xml_text.h"
#include "text/xml_tree.h"
