#pragma once

// What a font face tells a widget that registered with it (FontFace::addUser): its character
// size changed, so the widget re-measures. Called on the GUI thread after every drawable of the
// face has re-measured. Every widget is one (the toolkit's Widget answers with nothing); the
// face, which sits below the toolkit, knows its widgets by this side only.
class FontUser {
public:
    virtual ~FontUser() = default;
    virtual void fontChanged() = 0;
};
