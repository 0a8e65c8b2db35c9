#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace kivelo::devserver {

/// FNV-1a: a hash that stays the same from run to run and machine to machine,
/// so everything derived from it (seasons, cast, colours) is repeatable.
std::uint64_t stableHash(std::string_view text);

/// Lower-case ASCII letters and digits joined by single "-".
std::string slugify(std::string_view name);

/// The hand-made sample catalogue document {"data": [...]}. Keys that carry a
/// time stamp are stamped relative to `nowMs`; everything else is fixed.
nlohmann::json sampleCatalogue(std::int64_t nowMs);

/// Number of titles in `sampleCatalogue`.
int sampleTitleCount();

/// The JSON text of a generated catalogue document of `titles` titles, built
/// as text directly so that very large documents are quick to make.
std::string generatedCatalogueText(int titles, std::int64_t nowMs);

/// Title `index` of `generatedCatalogueText` as a JSON object.
nlohmann::json generatedTitle(std::uint64_t index, std::int64_t nowMs);

/// A title appended while the server runs: unique name and key, stamped `nowMs`.
nlohmann::json freshTitle(std::uint64_t serial, std::int64_t nowMs);

} // namespace kivelo::devserver
