#include "common/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

// Every length across the sixteen- and eight-byte steps, every start, and
// one marked byte at every place among bytes that must not stop the scan
// (the high half above all, which reads negative as a signed byte).
TEST(FindControlOr, FindsTheFirstStopWhereverItStands) {
    constexpr unsigned char Passing[] = {32, 126, 128, 159, 200, 255, 'x'};
    constexpr unsigned char Stops[] = {0, 10, 31, '"', 127};
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>(Passing[i % std::size(Passing)]));
        for (std::size_t from = 0; from <= length; ++from)
            EXPECT_EQ(findControlOr(text, from, '"', 127), length) << length << " from " << from;
        for (unsigned char stop : Stops) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string marked = text;
                marked[at] = static_cast<char>(stop);
                for (std::size_t from = 0; from <= length; ++from) {
                    const std::size_t expected = from <= at ? at : length;
                    EXPECT_EQ(findControlOr(marked, from, '"', 127), expected)
                        << "byte " << int{stop} << " at " << at << " of " << length << " from " << from;
                }
            }
        }
    }
    // 127 passes where it is not asked for.
    EXPECT_EQ(findControlOr("ab\x7f'c", 0, '\'', '\''), 3u);
}
