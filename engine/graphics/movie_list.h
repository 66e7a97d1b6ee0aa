// The engine's movies, in the order they were added. The list owns them: removing or deleting
// the list deletes the movies (each closing its device first).
#pragma once

#include <vector>

#include "platform/win/geometry.h"

class CMovie;

class CMovieList {
public:
    CMovieList() = default;
    CMovieList(const CMovieList&) = delete;
    CMovieList& operator=(const CMovieList&) = delete;
    ~CMovieList();

    void Add(CMovie* movie);
    void Remove(CMovie* movie);
    const std::vector<CMovie*>& Movies() const { return m_movies; }

    // Hides every movie that is showing and answers them, to be shown again afterwards.
    std::vector<CMovie*> HideShowing();
    // Shows those of the movies that are still in the list.
    void ShowAgain(const std::vector<CMovie*>& movies);
    // Takes the areas of the showing movies out of the DC's clip region.
    void ExcludeShowing(HDC dc) const;

private:
    std::vector<CMovie*> m_movies;
};
