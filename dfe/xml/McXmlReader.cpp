/*
 * Gives each reader a document of its own, freed with the reader.
 */
#include "dfe/xml/McXmlReader.h"

TMcXmlReader::TMcXmlReader() : m_documento(std::make_unique<TMcXmlDocument>()) {}
TMcXmlReader::~TMcXmlReader() = default;
