#include "shell/UndoStack.h"

#include <algorithm>
#include <stdexcept>

namespace tessarium {
namespace {

// Grows a vector geometrically ahead of a push_back, so that the push_back itself cannot fail. Steps are made
// room for before they are done: once a change is applied to the document, recording it must not throw.
void MakeRoomForOne(std::vector<std::unique_ptr<UndoStep>>& steps) {
    if (steps.size() == steps.capacity()) steps.reserve(std::max<std::size_t>(8, 2 * steps.capacity()));
}

class FunctionStep final : public UndoStep {
public:
    FunctionStep(std::string caption, std::function<void()> doIt, std::function<void()> undoIt)
        : caption_(std::move(caption)), do_(std::move(doIt)), undo_(std::move(undoIt)) {}
    void Do() override { do_(); }
    void Undo() override { undo_(); }
    std::string Caption() const override { return caption_; }

private:
    std::string caption_;
    std::function<void()> do_, undo_;
};

}  // namespace

bool UndoStep::MergeWith(const UndoStep&) { return false; }

std::unique_ptr<UndoStep> MakeUndoStep(std::string caption, std::function<void()> doIt,
                                       std::function<void()> undoIt) {
    // An empty function would only fail later, inside an undo; say so where the step is made.
    if (!doIt || !undoIt) throw std::invalid_argument("an undo step needs both a do and an undo function");
    return std::make_unique<FunctionStep>(std::move(caption), std::move(doIt), std::move(undoIt));
}

// The steps of a transaction. Do and Undo are all or nothing: when one part fails, the parts already handled are
// put back, so the stack's record (the group done, or not) still describes the document. If putting back fails
// as well, that exception propagates; there is nothing left to restore with.
class UndoStack::Group final : public UndoStep {
public:
    explicit Group(std::string caption) : caption_(std::move(caption)) {}

    void MakeRoom() { MakeRoomForOne(steps_); }
    void Add(std::unique_ptr<UndoStep> step) { steps_.push_back(std::move(step)); }
    bool Empty() const { return steps_.empty(); }
    UndoStep* Last() { return steps_.empty() ? nullptr : steps_.back().get(); }

    void Do() override {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            try {
                steps_[i]->Do();
            } catch (...) {
                for (std::size_t j = i; j-- > 0;) steps_[j]->Undo();
                throw;
            }
        }
    }

    // Reverse order: a later step may rely on what an earlier one did (a brick placed on a freed cell).
    void Undo() override {
        for (std::size_t i = steps_.size(); i-- > 0;) {
            try {
                steps_[i]->Undo();
            } catch (...) {
                for (std::size_t j = i + 1; j < steps_.size(); ++j) steps_[j]->Do();
                throw;
            }
        }
    }

    std::string Caption() const override { return caption_; }

private:
    std::string caption_;
    std::vector<std::unique_ptr<UndoStep>> steps_;
};

UndoStack::UndoStack() = default;
UndoStack::~UndoStack() = default;

void UndoStack::Push(std::unique_ptr<UndoStep> step) {
    if (!step) throw std::invalid_argument("UndoStack::Push needs a step");
    if (openGroups_.empty())
        MakeRoomForOne(steps_);
    else
        openGroups_.back()->MakeRoom();

    step->Do();

    if (UndoStep* target = MergeTarget()) {
        bool merged = false;
        try {
            merged = target->MergeWith(*step);
        } catch (...) {
            step->Undo();  // the stack stays as it was, so the document must too
            throw;
        }
        if (merged) {
            if (openGroups_.empty()) DropRedoSide();
            ++version_;
            return;
        }
    }
    if (openGroups_.empty()) {
        RecordDone(std::move(step));
    } else {
        openGroups_.back()->Add(std::move(step));
        ++version_;
    }
}

UndoStep* UndoStack::MergeTarget() {
    if (!openGroups_.empty()) return openGroups_.back()->Last();
    // The step that led to the saved document stays apart, so that undo can still return to that document.
    if (done_ == 0 || clean_ == done_) return nullptr;
    return steps_[done_ - 1].get();
}

void UndoStack::RecordDone(std::unique_ptr<UndoStep> step) {
    DropRedoSide();
    steps_.push_back(std::move(step));  // room was made before the step was done
    ++done_;
    TrimToLimit();
    ++version_;
}

void UndoStack::DropRedoSide() {
    if (clean_ && *clean_ > done_) clean_.reset();
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
}

void UndoStack::TrimToLimit() {
    if (steps_.size() <= limit_) return;
    const std::size_t excess = steps_.size() - limit_;
    // The oldest done steps go first. Past them (a limit lowered while steps wait for redo) the redo steps go
    // from the far end, because each redo step needs the ones before it.
    const std::size_t fromFront = std::min(excess, done_);
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(fromFront));
    done_ -= fromFront;
    if (clean_) {
        if (*clean_ < fromFront)
            clean_.reset();
        else
            *clean_ -= fromFront;
    }
    if (steps_.size() > limit_) {
        steps_.resize(limit_);
        if (clean_ && *clean_ > limit_) clean_.reset();
    }
}

void UndoStack::Undo() {
    if (!CanUndo()) return;
    steps_[done_ - 1]->Undo();  // a throw leaves the step on the undo side
    --done_;
    ++version_;
}

void UndoStack::Redo() {
    if (!CanRedo()) return;
    steps_[done_]->Do();  // a throw leaves the step on the redo side
    ++done_;
    ++version_;
}

bool UndoStack::CanUndo() const { return openGroups_.empty() && done_ > 0; }

bool UndoStack::CanRedo() const { return openGroups_.empty() && done_ < steps_.size(); }

std::string UndoStack::UndoCaption() const { return CanUndo() ? steps_[done_ - 1]->Caption() : std::string(); }

std::string UndoStack::RedoCaption() const { return CanRedo() ? steps_[done_]->Caption() : std::string(); }

void UndoStack::Clear() {
    RequireNoOpenGroup("Clear");
    const bool wasClean = IsClean();
    steps_.clear();
    done_ = 0;
    clean_ = wasClean ? std::optional<std::size_t>(0) : std::nullopt;
    ++version_;
}

void UndoStack::SetLimit(std::size_t limit) {
    limit_ = limit;
    TrimToLimit();
    ++version_;
}

void UndoStack::SetClean() {
    // Inside a group the document is between two positions of the stack; there is no position to remember.
    RequireNoOpenGroup("SetClean");
    clean_ = done_;
    ++version_;
}

bool UndoStack::IsClean() const {
    for (const auto& group : openGroups_)
        if (!group->Empty()) return false;  // done, but not yet on the stack
    return clean_ == done_;
}

void UndoStack::BeginGroup(std::string caption) {
    // Room for the finished group is made now, so EndGroup cannot fail after its steps are done.
    if (openGroups_.empty())
        MakeRoomForOne(steps_);
    else
        openGroups_.back()->MakeRoom();
    openGroups_.push_back(std::make_unique<Group>(std::move(caption)));
    ++version_;
}

void UndoStack::EndGroup() {
    if (openGroups_.empty()) throw std::logic_error("UndoStack::EndGroup without BeginGroup");
    std::unique_ptr<Group> group = std::move(openGroups_.back());
    openGroups_.pop_back();
    ++version_;
    if (group->Empty()) return;
    if (openGroups_.empty())
        RecordDone(std::move(group));
    else
        openGroups_.back()->Add(std::move(group));
}

void UndoStack::RequireNoOpenGroup(const char* what) const {
    if (!openGroups_.empty()) throw std::logic_error(std::string("UndoStack::") + what + " inside a group");
}

}  // namespace tessarium
