/*
 * FlagWatcher::Watch shifts the current sample into the previous one and compares the two, so an
 * edge lasts until the next Watch, SetValue or Init.
 */
#include "toolkit/core/FlagWatcher.h"

namespace Utilities {

FlagWatcher::FlagWatcher(bool initialFlag, bool isOnlyTrue)
    : _prevFlag(initialFlag),
      _currentFlag(initialFlag),
      _isOnlyTrue(isOnlyTrue),
      _initialFlag(initialFlag) {}

void FlagWatcher::Init() {
    _flagged = false;
    _prevFlag = _initialFlag;
    _currentFlag = _initialFlag;
}

void FlagWatcher::SetValue(bool flag) {
    _prevFlag = flag;
    _currentFlag = flag;
    _flagged = false;
}

void FlagWatcher::Watch(bool newFlag) {
    _prevFlag = _currentFlag;
    _currentFlag = newFlag;
    const bool changed = newFlag != _prevFlag;
    // Starting from false, samples true, true, false flag the first only with _isOnlyTrue, and the
    // third too without it.
    _flagged = _isOnlyTrue ? (newFlag && changed) : changed;
}

OnceFlagWatcher::OnceFlagWatcher() : FlagWatcher(false, true) {}

void OnceFlagWatcher::Watch(bool newFlag) {
    // Once spent, CurrentFlag reads false whatever the input, and Init does not rearm it.
    if (_onceFlagged) {
        _prevFlag = false;
        _currentFlag = false;
        _flagged = false;
        return;
    }
    FlagWatcher::Watch(newFlag);
    if (_flagged) {
        _onceFlagged = true;
    }
}

TrueFlagWatcher::TrueFlagWatcher() : FlagWatcher(false, true) {}

}  // namespace Utilities
