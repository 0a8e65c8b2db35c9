#pragma once

#include "services/catalogue_reader.h"
#include "services/movie_batches.h"

#include <QUrl>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// Fetches the catalogue document and reads its titles, both off the
/// user-interface thread: the transfer runs on a network thread of its own
/// and a UTF-8 answer is read while it arrives, so the two overlap and the
/// user-interface thread only receives the finished list.
///
/// Limits and errors are httpGet's (the catalogue's size limit, `deadline`
/// for the whole transfer); a status other than 200 throws Error "Failed to
/// load movies (<status>)"; a document that is not a catalogue throws
/// FormatError as readCatalogue does. `keep` runs on the reading thread.
QCoro::Task<QList<Movie>> fetchCatalogue(QUrl url, KeepTitle keep,
                                         std::chrono::milliseconds deadline);

/// fetchCatalogue for a store that starts while the reading ends: the titles
/// go to `batches` as they are read, on the reading thread. The task ends as
/// soon as the answer's last byte has arrived, with the reading still going;
/// the stream of batches then ends with the reading's verdict (closed, or
/// failed with what fetchCatalogue would throw). A transfer that fails, a
/// status other than 200, or a document already found broken throws here
/// instead, and fails the batches too.
QCoro::Task<> fetchCatalogueInBatches(QUrl url, std::chrono::milliseconds deadline,
                                      std::shared_ptr<MovieBatches> batches);

} // namespace kivelo
