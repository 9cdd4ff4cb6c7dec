#include "Screen.h"

#include <utility>

tScreenId Screenset::getCurrentScreenId() const {
    if (index < 0 || index >= size()) {
        return 0;
    }
    return ids[static_cast<size_t>(index)];
}

void Screen::setup(long value, ScreenCallArgs args) {
    if (presenter != nullptr) {
        presenter->setup(value, args);
    }
    if (view != nullptr) {
        view->setup(value, std::move(args));
    }
}

void Screen::teardown() {
    if (view != nullptr) {
        view->teardown();
    }
    if (presenter != nullptr) {
        presenter->teardown();
    }
}

void Screen::show() {
    if (view != nullptr) {
        view->show();
    }
}

void Screen::initialize(View* v, Presenter* p) {
    view = v;
    presenter = p;
    view->setPresenter(presenter);
    if (presenter != nullptr) {
        presenter->setView(view);
    }
}

NavCmd Screen::start() { return view != nullptr ? view->start() : NavCmd{}; }
