#pragma once

#include "models/movie.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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

/// The UTF-8 text of a catalogue document in pieces, handed from the thread
/// that receives them to the one that reads them, so the document is read
/// while it arrives.
class CataloguePieces
{
public:
    void push(QByteArray piece);
    /// No more pieces: the reader reaches the end of the text.
    void close();
    /// The transfer failed: the reader stops at once, at a cut-off document,
    /// and what is still queued is dropped.
    void abort();
    /// The next piece, waiting for it; false at the end.
    bool next(QByteArray &piece);
    /// How long next() has waited for pieces so far (the reading's idle time).
    std::chrono::nanoseconds waited() const { return m_waited; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_closed = false;
    std::chrono::nanoseconds m_waited{0}; // the reading thread's own
};

/// Where the titles go when they are handed on in batches while the text is
/// read, so that the next step can start on them before the text has ended.
/// Called on the reading thread. What was handed on is only settled once the
/// reading returns: a fault found later still throws, so whoever takes the
/// batches must be able to drop them all.
class TitleBatchSink
{
public:
    virtual ~TitleBatchSink() = default;
    /// The next titles, in document order.
    virtual void titles(QList<Movie> batch) = 0;
    /// Every title handed on so far is void: a later "data" member of the
    /// document replaces the one they came from.
    virtual void restart() = 0;
};

/// How many titles a batch holds (the last one may hold fewer).
inline constexpr qsizetype kTitleBatchSize = 2000;

/// readCatalogue over text that arrives in pieces: reads as they come and
/// returns once the text has ended (or throws at the first fault). With
/// `batches`, the titles go there instead of into the list returned (which is
/// then empty).
QList<Movie> readCatalogue(CataloguePieces &pieces, const KeepTitle &keep = {},
                           TitleBatchSink *batches = nullptr);

/// A catalogue response body, its text read by the body text rule; with
/// `batches`, as readCatalogue over pieces.
QList<Movie> readCatalogueBody(const QByteArray &body, const QByteArray &contentType,
                               const KeepTitle &keep = {}, TitleBatchSink *batches = nullptr);

} // namespace kivelo
