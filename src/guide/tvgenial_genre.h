#pragma once
// The genre of a TVgenial description: the first name of the genre list,
// in list order, that occurs anywhere in the text ("Ein Drama mit Action"
// is Action), as its genre code; 0 when no name occurs.

#include <cstdint>
#include <string_view>

namespace korvan {

// `one_pass` looks at every byte once; `name_by_name` searches the whole
// text for each name in turn, the rule as it reads. Both give the same code;
// the second exists to prove it.
enum class GenreSearch { one_pass, name_by_name };

std::uint8_t tvgenial_genre(std::string_view description, GenreSearch search = GenreSearch::one_pass);

}  // namespace korvan
