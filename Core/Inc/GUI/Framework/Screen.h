// Screens and screen sets. A screen pairs one view with one presenter under a screen id; the
// screens of a set are browsed with the previous and next buttons.
#pragma once

#include "NavCmd.h"
#include "Presenter.h"
#include "View.h"

#include <vector>

class Screenset {
public:
    // The id at the current position, or 0 when there is none.
    tScreenId getCurrentScreenId() const;
    int size() const { return static_cast<int>(ids.size()); }

    int index = 0;              // the current position
    std::vector<tScreenId> ids; // in the order the screens were registered
};

class Screen {
public:
    Screen(Screenset* screenset, tScreenId id) : screenset(screenset), id(id) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Presenter first, so that its adapters fill the view's widgets before the view registers
    // them.
    virtual void setup(long value, ScreenCallArgs args);
    virtual void teardown();
    virtual void show();
    // Builds view and presenter unless they exist.
    virtual void create() = 0;
    virtual void destroy() = 0;

    // Stores both, gives the view its presenter and the presenter its view.
    void initialize(View* v, Presenter* p);
    // One touch evaluation of the view.
    NavCmd start();

    Screenset* getScreenset() const { return screenset; }
    tScreenId getId() const { return id; }
    View* getView() const { return view; }
    Presenter* getPresenter() const { return presenter; }

protected:
    Screenset* screenset;
    tScreenId id;
    View* view = nullptr;
    Presenter* presenter = nullptr; // may be null
};

// A screen that owns one V (constructed with the screen set) and one P, from the first create()
// until destroy(). Screens are static objects that live for the run; the destructor leaves the
// two alone, since at the end of a host process the parameters their adapters observe may
// already be gone.
template <typename P, typename V> class AppScreen : public Screen {
public:
    using Screen::Screen;

    void create() override {
        if (view != nullptr) {
            return;
        }
        initialize(new V(screenset), new P());
    }
    void destroy() override {
        delete presenter;
        delete view;
        presenter = nullptr;
        view = nullptr;
    }
};
