#pragma once

#include "models/movie.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <string_view>

namespace kivelo {

/// The titles of a catalogue document, read in one pass over its UTF-8 text
/// straight into `Movie` records, without first building the document's tree
/// (a 100,000-title catalogue would otherwise hold several hundred megabytes
/// of nodes at once).
///
/// Gives exactly what `ApiService::moviesFromDocument(parseJsonUtf8(text))`
/// gives and throws FormatError in the same cases: text that is not one JSON
/// value, a document that is not an object, a "data" member that is neither
/// null nor an array, an element of it that is not an object. As with a parsed
/// object, a member given twice counts with its last value.
///
/// With `keep`, a title for which it answers false is dropped as soon as it is
/// read, so a caller that wants a few titles of a large document never holds
/// all of them. The document is checked whole all the same.
using KeepTitle = std::function<bool(const Movie &)>;
QList<Movie> readCatalogue(std::string_view utf8, const KeepTitle &keep = {});

/// A catalogue response body, its text read by the body text rule.
QList<Movie> readCatalogueBody(const QByteArray &body, const QByteArray &contentType,
                               const KeepTitle &keep = {});

} // namespace kivelo
