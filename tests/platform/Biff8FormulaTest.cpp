#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "platform/Biff8Formula.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

// The cells a FormulaEvaluator sees, set by A1 names with one column letter.
class Sheet {
public:
    void SetNumber(const std::string& cell, double value) {
        FormulaCell& c = cells_[Position(cell)];
        c.kind = FormulaCell::Kind::Number;
        c.number = value;
    }
    void SetText(const std::string& cell, const std::string& text) {
        const auto at = Position(cell);
        texts_[at] = text;
        cells_[at].kind = FormulaCell::Kind::Text;
        cells_[at].text = &texts_[at];
    }
    void SetFormula(const std::string& cell, const std::string& formula) {
        const auto at = Position(cell);
        formulas_[at] = ParseFormula(formula);
        cells_[at].kind = FormulaCell::Kind::Formula;
        cells_[at].formula = &formulas_[at];
    }
    FormulaEvaluator Evaluator() const {
        return FormulaEvaluator([this](int row, int column) {
            auto it = cells_.find({row, column});
            return it == cells_.end() ? FormulaCell{} : it->second;
        });
    }
    static std::pair<int, int> Position(const std::string& cell) {
        return {std::stoi(cell.substr(1)) - 1, cell[0] - 'A'};
    }

private:
    std::map<std::pair<int, int>, FormulaCell> cells_;
    std::map<std::pair<int, int>, std::string> texts_;
    std::map<std::pair<int, int>, Formula> formulas_;
};

FormulaResult Evaluate(FormulaEvaluator& evaluator, const std::string& cell) {
    const auto [row, column] = Sheet::Position(cell);
    return evaluator.Evaluate(row, column);
}

constexpr uint8_t kDivZero = 0x07, kValue = 0x0F, kNumber = 0x24;

TEST(FormulaEvaluator, ArithmeticAndSumTheWayExcelReadsTheCells) {
    Sheet sheet;
    sheet.SetNumber("A1", 2);
    sheet.SetText("B1", " 3 ");                 // reads as a number in arithmetic
    sheet.SetFormula("C1", "=A1*B1");
    sheet.SetFormula("D1", "=SUM(A1:C1)");      // the text in the range is skipped
    sheet.SetFormula("E1", "=SUM(A1,B1)-Z9");   // a single reference is a range too; Z9 is empty, so 0
    sheet.SetNumber("F1", 7);
    FormulaEvaluator evaluator = sheet.Evaluator();
    const FormulaResult c1 = Evaluate(evaluator, "C1");
    EXPECT_FALSE(c1.error);
    EXPECT_EQ(c1.number, 6);
    EXPECT_EQ(Evaluate(evaluator, "D1").number, 8);
    EXPECT_EQ(Evaluate(evaluator, "E1").number, 2);
    const FormulaResult notFormula = Evaluate(evaluator, "F1");   // a cell without a formula counts as 0
    EXPECT_FALSE(notFormula.error);
    EXPECT_EQ(notFormula.number, 0);
}

TEST(FormulaEvaluator, ErrorsCarryThroughWithTheirCodes) {
    Sheet sheet;
    sheet.SetNumber("A1", 2);
    sheet.SetText("B1", "abc");
    sheet.SetNumber("C1", 1e308);
    sheet.SetFormula("A2", "=A1/Z9");
    sheet.SetFormula("B2", "=A1+B1");
    sheet.SetFormula("C2", "=C1*C1");
    sheet.SetFormula("D2", "=SUM(A1,A2)*B1");   // of two errors the left one is the result
    sheet.SetFormula("E2", "=SUM(C2:D2)");
    FormulaEvaluator evaluator = sheet.Evaluator();
    for (auto [cell, code] : {std::pair{"A2", kDivZero}, {"B2", kValue}, {"C2", kNumber}, {"D2", kDivZero},
                              {"E2", kNumber}}) {
        const FormulaResult result = Evaluate(evaluator, cell);
        EXPECT_TRUE(result.error) << cell;
        EXPECT_EQ(result.code, code) << cell;
    }
}

TEST(FormulaEvaluator, CircularReferencesCountAsZero) {
    Sheet sheet;
    sheet.SetNumber("A1", 2);
    sheet.SetFormula("B1", "=SUM(B1:B1)");
    sheet.SetFormula("A2", "=B2+A1");
    sheet.SetFormula("B2", "=A2");
    FormulaEvaluator evaluator = sheet.Evaluator();
    EXPECT_EQ(Evaluate(evaluator, "B1").number, 0);
    // The cell that closes the circle sees 0 for the cell it started from; the results are then remembered.
    EXPECT_EQ(Evaluate(evaluator, "A2").number, 2);
    EXPECT_EQ(Evaluate(evaluator, "B2").number, 0);
}

TEST(FormulaEvaluator, DeepChainsAreComputedTooDeepOnesRefused) {
    for (int length : {1500, 2500}) {
        Sheet sheet;
        // A1 = A2 + B1, A2 = A3 + B2, ..., the last cell of column A holds 1, column B holds 1 everywhere.
        for (int i = 1; i < length; ++i) {
            sheet.SetFormula("A" + std::to_string(i), "=A" + std::to_string(i + 1) + "+B" + std::to_string(i));
            sheet.SetNumber("B" + std::to_string(i), 1);
        }
        sheet.SetNumber("A" + std::to_string(length), 1);
        FormulaEvaluator evaluator = sheet.Evaluator();
        if (length <= 2000) EXPECT_EQ(Evaluate(evaluator, "A1").number, length);
        else EXPECT_THROW(Evaluate(evaluator, "A1"), PlatformError);
    }
}

}  // namespace
}  // namespace tessarium
