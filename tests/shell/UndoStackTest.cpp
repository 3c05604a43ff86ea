#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/UndoStack.h"

namespace tessarium::testing {
namespace {

// A document of three cells, and switches that make steps fail on demand.
struct Document {
    std::array<int, 3> cells{};
    int failDoValue = -1;    // a step that sets this value throws from Do()
    int failUndoValue = -1;  // ... and from Undo()
    bool failMerge = false;

    std::string Text() const {
        return std::to_string(cells[0]) + " " + std::to_string(cells[1]) + " " + std::to_string(cells[2]);
    }
};

// Sets one cell and puts back the value it found. Steps marked as merging collapse when they edit the same cell,
// as a run of edits of one colour-table cell should. The caption is the script token, e.g. "0=1" or "0~1".
class SetCell final : public UndoStep {
public:
    SetCell(Document& doc, int cell, int value, bool merges) : doc_(doc), cell_(cell), value_(value), merges_(merges) {}

    void Do() override {
        if (value_ == doc_.failDoValue) throw std::runtime_error("do failed");
        previous_ = doc_.cells[cell_];
        doc_.cells[cell_] = value_;
    }
    void Undo() override {
        if (value_ == doc_.failUndoValue) throw std::runtime_error("undo failed");
        doc_.cells[cell_] = previous_;
    }
    std::string Caption() const override {
        return std::to_string(cell_) + (merges_ ? "~" : "=") + std::to_string(value_);
    }
    bool MergeWith(const UndoStep& next) override {
        const auto* edit = dynamic_cast<const SetCell*>(&next);
        if (!merges_ || edit == nullptr || !edit->merges_ || edit->cell_ != cell_) return false;
        if (doc_.failMerge) throw std::runtime_error("merge failed");
        value_ = edit->value_;  // previous_ stays: undo goes back to before the whole run
        return true;
    }

private:
    Document& doc_;
    int cell_, value_, previous_ = 0;
    bool merges_;
};

struct Harness {
    Document doc;
    UndoStack stack;

    // Tokens: "C=V" pushes a step setting cell C to V, "C~V" the same as a merging step, "u" undo, "r" redo,
    // "s" mark saved, "c" clear, "(name" begin a group, ")" end it, "limitN" set the limit.
    void Run(const std::string& script) {
        std::istringstream in(script);
        for (std::string op; in >> op;) RunOne(op);
    }

    void RunOne(const std::string& op) {
        if (op == "u")
            stack.Undo();
        else if (op == "r")
            stack.Redo();
        else if (op == "s")
            stack.SetClean();
        else if (op == "c")
            stack.Clear();
        else if (op == ")")
            stack.EndGroup();
        else if (op[0] == '(')
            stack.BeginGroup(op.substr(1));
        else if (op.rfind("limit", 0) == 0)
            stack.SetLimit(std::stoul(op.substr(5)));
        else if (op.size() == 3 && (op[1] == '=' || op[1] == '~'))
            stack.Push(std::make_unique<SetCell>(doc, op[0] - '0', op[2] - '0', op[1] == '~'));
        else
            ADD_FAILURE() << "unknown operation " << op;
    }

    // The number of steps on each side, found by walking to both ends and back. The walk must bring the document
    // back to where it was: undo and redo are exact inverses over the whole history.
    std::pair<int, int> Depths() {
        const std::string before = doc.Text();
        int redo = 0, undo = 0;
        for (; stack.CanRedo() && redo < 1000; ++redo) stack.Redo();
        for (int i = 0; i < redo; ++i) stack.Undo();
        for (; stack.CanUndo() && undo < 1000; ++undo) stack.Undo();
        for (int i = 0; i < undo; ++i) stack.Redo();
        EXPECT_EQ(doc.Text(), before) << "walking the history did not come back";
        return {undo, redo};
    }
};

struct HistoryCase {
    const char* script;
    const char* cells;
    int undoDepth, redoDepth;
    const char* undoCaption;
    const char* redoCaption;
    bool clean;
};

const HistoryCase kHistoryCases[] = {
    // order of undo and redo
    {"", "0 0 0", 0, 0, "", "", true},
    {"0=1 1=2 2=3", "1 2 3", 3, 0, "2=3", "", false},
    {"0=1 1=2 2=3 u", "1 2 0", 2, 1, "1=2", "2=3", false},
    {"0=1 0=2 0=3 u u", "1 0 0", 1, 2, "0=1", "0=2", false},
    {"0=1 1=2 u u u r", "1 0 0", 1, 1, "0=1", "1=2", false},  // undo with nothing left does nothing
    {"0=1 1=2 u u r r r", "1 2 0", 2, 0, "1=2", "", false},
    // a new step drops the redo side
    {"0=1 1=2 2=3 u u 2=4", "1 0 4", 2, 0, "2=4", "", false},
    // clean point
    {"0=1 s", "1 0 0", 1, 0, "0=1", "", true},
    {"0=1 s 1=2", "1 2 0", 2, 0, "1=2", "", false},
    {"0=1 s 1=2 u", "1 0 0", 1, 1, "0=1", "1=2", true},
    {"0=1 s u", "0 0 0", 0, 1, "", "0=1", false},
    {"0=1 s u r", "1 0 0", 1, 0, "0=1", "", true},
    {"0=1 s u 1=2 u", "0 0 0", 0, 1, "", "1=2", false},      // the saved position went with the redo side
    {"0=1 s u 1=2 u 0=1", "1 0 0", 1, 0, "0=1", "", false},  // same cells as saved, but not the saved history
    // limit
    {"limit2 0=1 1=2 2=3 u u", "1 0 0", 0, 2, "", "1=2", false},
    {"limit2 0=1 s 1=2 2=3 u u", "1 0 0", 0, 2, "", "1=2", true},     // only steps before the saved one dropped
    {"limit2 0=1 s 1=2 2=3 0=4 u u", "1 2 0", 0, 2, "", "2=3", false}, // the saved position dropped
    {"0=1 1=2 2=3 u limit1", "1 2 0", 0, 1, "", "2=3", false},         // lowering drops done steps first
    {"0=1 1=2 2=3 u u u limit1", "0 0 0", 0, 1, "", "0=1", true},      // then the farthest redo steps
    {"0=1 s 1=2 2=3 u u u limit1 r", "1 0 0", 1, 0, "0=1", "", true},
    // the saved position dropped from the far end stays lost when the stack grows back to that length
    {"0=1 1=2 2=3 s u u u limit1 limit3 r 1=5 2=6", "1 5 6", 3, 0, "2=6", "", false},
    {"limit0 0=1", "1 0 0", 0, 0, "", "", false},
    {"limit1 0=1 (g 1=2 2=3 )", "1 2 3", 1, 0, "g", "", false},  // a group counts as one step
    // merging
    {"0~1 0~2 0~3", "3 0 0", 1, 0, "0~3", "", false},
    {"0~1 0~2 0~3 u", "0 0 0", 0, 1, "", "0~3", true},
    {"0~1 1~2 1~3", "1 3 0", 2, 0, "1~3", "", false},
    {"0~1 0=2", "2 0 0", 2, 0, "0=2", "", false},
    {"0~1 s 0~2 u", "1 0 0", 1, 1, "0~1", "0~2", true},  // no merge into the saved position
    {"0~1 1=5 u 0~2", "2 0 0", 1, 0, "0~2", "", false},  // a merge drops the redo side too
    // clear keeps whether the document is saved
    {"0=1 s c", "1 0 0", 0, 0, "", "", true},
    {"0=1 c", "1 0 0", 0, 0, "", "", false},
    {"0=1 s u c", "0 0 0", 0, 0, "", "", false},
    {"0=1 c s 1=2 u", "1 0 0", 0, 1, "", "1=2", true},
    // groups
    {"(pair 0=1 1=2 ) u", "0 0 0", 0, 1, "", "pair", true},
    {"(pair 0=1 1=2 ) 2=3 u", "1 2 0", 1, 1, "pair", "2=3", false},
    {"(pair 0=1 0=2 ) u", "0 0 0", 0, 1, "", "pair", true},  // in forward order cell 0 would end at 1
    {"(pair 0=1 0=2 ) u r", "2 0 0", 1, 0, "pair", "", false},
    {"(outer 0=1 (inner 1=2 0=3 ) 2=4 ) u", "0 0 0", 0, 1, "", "outer", true},
    {"(outer 0=1 (inner 1=2 0=3 ) 2=4 ) u r", "3 2 4", 1, 0, "outer", "", false},
    {"0=1 (empty )", "1 0 0", 1, 0, "0=1", "", false},
    {"0=1 u (empty )", "0 0 0", 0, 1, "", "0=1", true},  // an empty group keeps the redo side
    {"0=1 1=2 u (g 2=3 )", "1 0 3", 2, 0, "g", "", false},
    {"(g 0~1 0~2 ) u", "0 0 0", 0, 1, "", "g", true},
    {"0~1 (g 0~2 )", "2 0 0", 2, 0, "g", "", false},     // no merge into a group ...
    {"(g 0~2 ) 0~3", "3 0 0", 2, 0, "0~3", "", false},   // ... nor out of one
};

TEST(UndoStack, HistoryAfterAScript) {
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.script);
        Harness h;
        h.Run(c.script);
        EXPECT_EQ(h.doc.Text(), c.cells);
        EXPECT_EQ(h.stack.UndoCaption(), c.undoCaption);
        EXPECT_EQ(h.stack.RedoCaption(), c.redoCaption);
        EXPECT_EQ(h.stack.CanUndo(), c.undoDepth > 0);
        EXPECT_EQ(h.stack.CanRedo(), c.redoDepth > 0);
        EXPECT_EQ(h.stack.IsClean(), c.clean);
        EXPECT_EQ(h.Depths(), std::make_pair(c.undoDepth, c.redoDepth));
    }
}

TEST(UndoStack, KeepsAHundredStepsUnlessToldOtherwise) {
    Harness h;
    EXPECT_EQ(h.stack.Limit(), 100u);
    for (int i = 0; i < 101; ++i) h.Run(std::to_string(i % 3) + "=" + std::to_string(i % 10));
    EXPECT_EQ(h.Depths(), std::make_pair(100, 0));
    while (h.stack.CanUndo()) h.stack.Undo();
    EXPECT_EQ(h.doc.Text(), "0 0 0");  // the first step, setting cell 0 to 0, is the one dropped
}

enum class Fault { Do, Undo, Merge };

struct FaultCase {
    const char* before;
    Fault fault;  // Do and Undo fail for steps that set the value 9
    const char* action;
};

const FaultCase kFaultCases[] = {
    {"0=1 s 1=2 u", Fault::Do, "2=9"},  // the redo side and the clean point survive
    {"(g 0=1", Fault::Do, "1=9"},
    {"0=1 1=9", Fault::Undo, "u"},
    {"0=1 1=9 u", Fault::Do, "r"},
    {"(g 0=1 1=9 2=3 )", Fault::Undo, "u"},  // 2=3 has been undone and must be redone
    {"(g 0=1 1=9 2=3 ) u", Fault::Do, "r"},  // 0=1 has been redone and must be undone
    {"(g 0=1 (h 1=2 2=9 ) 0=3 )", Fault::Undo, "u"},
    {"0~1", Fault::Merge, "0~2"},
    {"(g 0~1", Fault::Merge, "0~2"},
};

// A failing step propagates its exception and leaves the stack, and the document, as they were; once the cause
// is gone the same action works.
TEST(UndoStack, AFailingStepLeavesStackAndDocumentAsTheyWere) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.action);
        Harness h;
        h.Run(c.before);
        const std::string cells = h.doc.Text(), undoCaption = h.stack.UndoCaption(),
                          redoCaption = h.stack.RedoCaption();
        const bool canUndo = h.stack.CanUndo(), canRedo = h.stack.CanRedo(), clean = h.stack.IsClean();
        const auto version = h.stack.Version();

        if (c.fault == Fault::Do) h.doc.failDoValue = 9;
        if (c.fault == Fault::Undo) h.doc.failUndoValue = 9;
        if (c.fault == Fault::Merge) h.doc.failMerge = true;
        EXPECT_THROW(h.Run(c.action), std::runtime_error);

        EXPECT_EQ(h.doc.Text(), cells);
        EXPECT_EQ(h.stack.UndoCaption(), undoCaption);
        EXPECT_EQ(h.stack.RedoCaption(), redoCaption);
        EXPECT_EQ(h.stack.CanUndo(), canUndo);
        EXPECT_EQ(h.stack.CanRedo(), canRedo);
        EXPECT_EQ(h.stack.IsClean(), clean);
        EXPECT_EQ(h.stack.Version(), version);

        h.doc = Document{h.doc.cells};
        h.Run(c.action);
        EXPECT_NE(h.doc.Text(), cells);
        EXPECT_GT(h.stack.Version(), version);
        h.Depths();
    }
}

TEST(UndoStack, AnOpenGroupHoldsUndoRedoAndSaving) {
    Harness h;
    h.Run("0=1 s 1=2 u (g");
    EXPECT_TRUE(h.stack.IsClean());  // nothing done in the group yet
    h.Run("2=3");
    EXPECT_FALSE(h.stack.IsClean());
    EXPECT_FALSE(h.stack.CanUndo());
    EXPECT_FALSE(h.stack.CanRedo());
    EXPECT_EQ(h.stack.UndoCaption(), "");
    EXPECT_EQ(h.stack.RedoCaption(), "");
    h.stack.Undo();
    h.stack.Redo();
    EXPECT_EQ(h.doc.Text(), "1 0 3");
    EXPECT_THROW(h.stack.SetClean(), std::logic_error);
    EXPECT_THROW(h.stack.Clear(), std::logic_error);
    h.Run(")");
    EXPECT_EQ(h.stack.UndoCaption(), "g");
    EXPECT_THROW(h.stack.EndGroup(), std::logic_error);
}

TEST(UndoStack, AGroupScopeClosesTheGroupWhenTheCommandThrows) {
    Harness h;
    try {
        UndoGroupScope scope(h.stack, "replace bricks");
        h.Run("0=1 1=2");
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(h.stack.UndoCaption(), "replace bricks");
    h.stack.Undo();
    EXPECT_EQ(h.doc.Text(), "0 0 0");
    EXPECT_FALSE(h.stack.CanUndo());
}

// A window compares the version with the one it drew; every change must move it.
TEST(UndoStack, EveryChangeRaisesTheVersion) {
    Harness h;
    std::istringstream script("0=1 0~2 0~3 1=4 u r s (g 2=5 (h ) ) u limit5 c");
    for (std::string op; script >> op;) {
        const auto before = h.stack.Version();
        h.RunOne(op);
        EXPECT_GT(h.stack.Version(), before) << op;
    }
}

TEST(UndoStack, StepsFromFunctions) {
    std::vector<std::string> calls;
    UndoStack stack;
    stack.Push(MakeUndoStep(
        "Replace brick", [&] { calls.push_back("do"); }, [&] { calls.push_back("undo"); }));
    EXPECT_EQ(stack.UndoCaption(), "Replace brick");
    stack.Undo();
    EXPECT_EQ(stack.RedoCaption(), "Replace brick");
    stack.Redo();
    EXPECT_EQ(calls, (std::vector<std::string>{"do", "undo", "do"}));

    EXPECT_THROW((void)MakeUndoStep("x", nullptr, [] {}), std::invalid_argument);
    EXPECT_THROW((void)MakeUndoStep("x", [] {}, nullptr), std::invalid_argument);
    EXPECT_THROW(stack.Push(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace tessarium::testing
