#pragma once
// Turns a boolean sampled once per tick into an edge: IsFlagged tells whether the last sample
// changed it (only false to true when isOnlyTrue).

namespace Utilities {

class FlagWatcher {
  public:
    FlagWatcher(bool initialFlag, bool isOnlyTrue);
    virtual ~FlagWatcher() = default;

    void Init();
    // Sets the value without producing an edge.
    void SetValue(bool flag);
    virtual void Watch(bool newFlag);

    bool CurrentFlag() const { return _currentFlag; }
    bool IsFlagged() const { return _flagged; }

  protected:
    bool _prevFlag;
    bool _currentFlag;
    bool _flagged = false;
    bool _isOnlyTrue;
    bool _initialFlag;
};

// Reports the first rising edge of its life and nothing after it.
class OnceFlagWatcher : public FlagWatcher {
  public:
    OnceFlagWatcher();
    void Watch(bool newFlag) override;

  private:
    bool _onceFlagged = false;
};

// A plain rising-edge watcher starting from false.
class TrueFlagWatcher : public FlagWatcher {
  public:
    TrueFlagWatcher();
};

}  // namespace Utilities
