#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarium {

// One change a user may take back: a builder brick replacement, a colour-table edit. The stack calls Do() once
// when the step is pushed and again for every redo, so Do() must work from the state Undo() leaves behind.
class UndoStep {
public:
    virtual ~UndoStep() = default;
    virtual void Do() = 0;
    virtual void Undo() = 0;
    // What the Edit menu shows after "Undo " / "Redo ".
    virtual std::string Caption() const = 0;
    // Called on the step on top of the stack after `next` has been done. Returning true means this step has
    // taken over next's change, so that one Undo() reverts both and `next` is thrown away; a run of edits of
    // the same cell then costs one undo. Returning false (or throwing) must leave this step unchanged.
    virtual bool MergeWith(const UndoStep& next);
};

// A step from two functions, for small edits that need no class of their own. It never merges.
[[nodiscard]] std::unique_ptr<UndoStep> MakeUndoStep(std::string caption, std::function<void()> doIt,
                                                     std::function<void()> undoIt);

// The undo history of one document. Steps below the current position are done (the undo side), steps above it
// were undone (the redo side). The stack only calls steps; it does not know the document.
class UndoStack {
public:
    static constexpr std::size_t kDefaultLimit = 100;

    UndoStack();
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Does the step and keeps it on the undo side; the redo side is dropped, since it was recorded against a
    // document that no longer exists. If Do() throws, the stack is unchanged and the exception propagates.
    // Inside a group the step is added to the group instead.
    void Push(std::unique_ptr<UndoStep> step);

    // Undo and redo the step next to the current position. Without one (or while a group is open) they do
    // nothing. If the step throws, it stays where it was and the exception propagates.
    void Undo();
    void Redo();
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;
    // Captions of the steps Undo() and Redo() would take, empty when there is none.
    [[nodiscard]] std::string UndoCaption() const;
    [[nodiscard]] std::string RedoCaption() const;

    // Forgets every step. The document is not touched, so whether it is clean stays as it was: a caller that
    // loads a new document calls Clear() and then SetClean().
    void Clear();

    // The most steps kept; the oldest done step is dropped first. 0 keeps none, which turns undo off.
    void SetLimit(std::size_t limit);
    [[nodiscard]] std::size_t Limit() const { return limit_; }

    // Marks the current position as the saved document. IsClean() is true exactly when undo and redo have
    // brought the document back to that position; once the position is dropped (by the limit or with a redo
    // side) the document can only become clean through a new SetClean().
    void SetClean();
    [[nodiscard]] bool IsClean() const;

    // Grows on every change of the stack (pushes, undo, redo, groups, clean point, limit), so a window can
    // tell cheaply whether its menu captions and modified mark are stale.
    [[nodiscard]] std::uint64_t Version() const { return version_; }

    // A transaction: the steps pushed between BeginGroup and EndGroup are done as they are pushed and become
    // one step with the group's caption, undone in reverse order. Groups nest; an inner group becomes one step
    // of the outer one. An empty group leaves no step. Undo and redo wait until the outermost group is closed.
    void BeginGroup(std::string caption);
    void EndGroup();

private:
    class Group;

    // Where a pushed step may merge: the last step of the open group, or the top of the stack.
    UndoStep* MergeTarget();
    void RecordDone(std::unique_ptr<UndoStep> step);
    void DropRedoSide();
    void TrimToLimit();
    void RequireNoOpenGroup(const char* what) const;

    std::vector<std::unique_ptr<UndoStep>> steps_;
    std::size_t done_ = 0;                 // steps_[0, done_) are done
    std::optional<std::size_t> clean_ = 0; // done_ when the document was saved, while that position is kept
    std::size_t limit_ = kDefaultLimit;
    std::uint64_t version_ = 0;
    std::vector<std::unique_ptr<Group>> openGroups_;  // innermost last
};

// Keeps a group balanced when the code between BeginGroup and EndGroup throws: what was done until then is
// recorded as one step, so the document and its history still agree.
class UndoGroupScope {
public:
    UndoGroupScope(UndoStack& stack, std::string caption) : stack_(stack) { stack_.BeginGroup(std::move(caption)); }
    ~UndoGroupScope() { stack_.EndGroup(); }
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;

private:
    UndoStack& stack_;
};

}  // namespace tessarium
