#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// A table with one row per value of an enum, in the enum's order, so that a value finds
// its row by index.

// Whether each row's key is its own index: checked where the table is written.
template <typename Row, std::size_t N, typename Key>
constexpr bool RowsInKeyOrder(const std::array<Row, N>& rows, Key Row::*key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    }
    return true;
}

template <typename Row, std::size_t N, typename Key>
const Row& RowOf(const std::array<Row, N>& rows, Key key)
{
    const auto index = static_cast<std::size_t>(key);
    Q_ASSERT(index < N);
    return rows[index];
}
