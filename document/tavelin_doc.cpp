#include "document/tavelin_doc.h"
// Placeholder until the document lands.
CTavelinDoc::CTavelinDoc() = default;
CTavelinDoc::~CTavelinDoc() = default;
