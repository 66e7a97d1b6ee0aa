/*
 * Owns the engine's movies in insertion order and lets the engine hide, reshow or clip around
 * those that are showing; Remove and the destructor close each movie before deleting it.
 */
#include "engine/graphics/movie_list.h"

#include <algorithm>

#include "engine/graphics/movie.h"
#include "platform/win/clipping.h"

CMovieList::~CMovieList() {
    for (CMovie* movie : m_movies) {
        movie->Close();
        delete movie;
    }
}

// Null and duplicate pointers are ignored, so each movie is listed, and later deleted, once.
void CMovieList::Add(CMovie* movie) {
    if (movie && std::find(m_movies.begin(), m_movies.end(), movie) == m_movies.end())
        m_movies.push_back(movie);
}

void CMovieList::Remove(CMovie* movie) {
    auto it = std::find(m_movies.begin(), m_movies.end(), movie);
    if (it == m_movies.end()) return;
    m_movies.erase(it);
    movie->Close();
    delete movie;
}

std::vector<CMovie*> CMovieList::HideShowing() {
    std::vector<CMovie*> hidden;
    for (CMovie* movie : m_movies)
        if (movie->IsShowing()) {
            movie->Show(0);
            hidden.push_back(movie);
        }
    return hidden;
}

// Movies removed since HideShowing are skipped, so a deleted pointer is never shown.
void CMovieList::ShowAgain(const std::vector<CMovie*>& movies) {
    for (CMovie* movie : movies)
        if (std::find(m_movies.begin(), m_movies.end(), movie) != m_movies.end()) movie->Show(1);
}

void CMovieList::ExcludeShowing(HDC dc) const {
    for (const CMovie* movie : m_movies) {
        RECT area;
        if (movie->IsShowing() && movie->GetRect(&area) == 0)
            ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
    }
}
