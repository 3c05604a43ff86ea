/*
 * Parses formulas made of cell references, + - * / and SUM into tokens in reverse Polish order,
 * encodes such tokens as BIFF8 bytes, and computes their values. EncodeFormula writes the tokens
 * in list order, while FormulaEvaluator runs them on a stack and fetches cells through cell_.
 * Evaluation is recursive: Evaluate calls Run, which comes back to Evaluate through CellValue or
 * Sum for cells that hold formulas. memo_ keeps finished results and busy_ marks cells still being
 * computed. Formulas that cannot be parsed or encoded throw PlatformError, whereas errors in
 * computed values travel inside FormulaResult.
 */
#include "platform/Biff8Formula.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/Biff8Workbook.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Error values as BIFF8 stores them.
constexpr uint8_t kErrorDivZero = 0x07;
constexpr uint8_t kErrorValue = 0x0F;
// Given to a formula whose result is infinite or not a number, such as an overflowing product.
constexpr uint8_t kErrorNumber = 0x24;

// Recursive descent over the supported grammar, emitting the tokens in reverse Polish order.
class FormulaParser {
public:
    explicit FormulaParser(const std::string& text) : text_(text) {}

    // Call once per parser, since the token list is moved out at the end. Text left over after a
    // complete expression is refused, so "=A1 B1" fails here.
    Formula Parse() {
        if (text_.empty() || text_[0] != '=') Fail("a formula must start with \"=\"");
        pos_ = 1;
        Expression();
        Skip();
        if (pos_ != text_.size()) Fail("unexpected text");
        return std::move(formula_);
    }

private:
    [[noreturn]] void Fail(const std::string& why) {
        throw PlatformError("Cannot store the formula \"" + text_ + "\": " + why);
    }
    // Only the space character counts as blank; a tab ends up as unexpected text or a bad
    // reference.
    void Skip() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    // Skips blanks even when the character does not match, so a failed attempt can move pos_, but
    // only past spaces.
    bool Accept(char ch) {
        Skip();
        if (pos_ < text_.size() && text_[pos_] == ch) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Emitting the operator right after its second operand makes equal operators group from the
    // left: "=A1-B1-C1" becomes A1 B1 Sub C1 Sub.
    void Expression() {
        Term();
        for (;;) {
            if (Accept('+')) { Term(); Emit(FormulaToken::Add); }
            else if (Accept('-')) { Term(); Emit(FormulaToken::Sub); }
            else return;
        }
    }
    // Because Expression gets its operands from here, * and / bind tighter: "=A1+B1*C1" becomes A1
    // B1 C1 Mul Add.
    void Term() {
        Factor();
        for (;;) {
            if (Accept('*')) { Factor(); Emit(FormulaToken::Mul); }
            else if (Accept('/')) { Factor(); Emit(FormulaToken::Div); }
            else return;
        }
    }
    void Emit(FormulaToken::Kind kind) {
        FormulaToken t{};
        t.kind = kind;
        formula_.tokens.push_back(t);
    }

    // A factor is a SUM call, a reference, or (as a whole SUM argument only) a range.
    void Factor() {
        Skip();
        // Looks ahead without moving pos_, because letters may start a function name or a column.
        // Only letters followed by "(" are taken as a call; otherwise Reference reads the same
        // letters again. Plain numbers and bare parentheses also reach Reference, which refuses
        // them.
        size_t end = pos_;
        while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) ++end;
        size_t after = end;
        while (after < text_.size() && text_[after] == ' ') ++after;
        if (end > pos_ && after < text_.size() && text_[after] == '(') {
            std::string name = text_.substr(pos_, end - pos_);
            for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (name != "SUM") Fail("only the function SUM is supported");
            pos_ = after + 1;
            Sum();
            return;
        }
        FormulaToken t{};
        t.kind = FormulaToken::Ref;
        Reference(t.row1, t.column1, t.absRow1, t.absColumn1);
        if (Accept(':')) {
            t.kind = FormulaToken::Area;
            Reference(t.row2, t.column2, t.absRow2, t.absColumn2);
            // Stored with the top-left corner first, each corner keeping its own $ marks.
            if (t.row1 > t.row2) std::swap(t.row1, t.row2), std::swap(t.absRow1, t.absRow2);
            // Rows and columns are swapped independently, so any two opposite corners work:
            // "B$3:A1" is stored as A1:B$3.
            if (t.column1 > t.column2) std::swap(t.column1, t.column2), std::swap(t.absColumn1, t.absColumn2);
        }
        formula_.tokens.push_back(t);
    }

    void Sum() {
        int arguments = 0;
        if (Accept(')')) Fail("SUM needs at least one argument");
        do {
            // Remembers where this argument's tokens begin, to tell afterwards whether it
            // consisted of a single reference or range.
            const size_t first = formula_.tokens.size();
            Expression();
            // Only an argument that is nothing but a reference or range gets the reference class.
            // In "=SUM(A1,B1*C1)" that is A1, while B1 and C1 keep the value class. A range inside
            // arithmetic stays unmarked too, and EncodeFormula refuses it for that reason.
            if (formula_.tokens.size() == first + 1 &&
                (formula_.tokens[first].kind == FormulaToken::Ref || formula_.tokens[first].kind == FormulaToken::Area))
                formula_.tokens[first].referenceClass = true;
            ++arguments;
        } while (Accept(','));
        if (!Accept(')')) Fail("missing \")\"");
        if (arguments > 30) Fail("SUM takes at most 30 arguments");
        FormulaToken t{};
        t.kind = FormulaToken::Sum;
        t.arguments = arguments;
        formula_.tokens.push_back(t);
    }

    // Reads an optional $, the column letters, another optional $ and the row digits, and returns
    // zero-based indexes. No blanks are accepted within a reference.
    void Reference(int& row, int& column, bool& absRow, bool& absColumn) {
        Skip();
        absColumn = pos_ < text_.size() && text_[pos_] == '$';
        if (absColumn) ++pos_;
        int col = 0, letters = 0;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) {
            // Letters are digits of a base 26 number running from 1 to 26: "AB" gives 1 * 26 + 2 =
            // 28, which is stored as column 27.
            col = col * 26 + (std::toupper(static_cast<unsigned char>(text_[pos_])) - 'A' + 1);
            ++pos_;
            // Limiting the letters here and the digits below also keeps the numbers far from
            // overflow before the range check.
            if (++letters > 3) Fail("bad cell reference");
        }
        absRow = pos_ < text_.size() && text_[pos_] == '$';
        if (absRow) ++pos_;
        long r = 0;
        int digits = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            r = r * 10 + (text_[pos_] - '0');
            ++pos_;
            if (++digits > 6) Fail("bad cell reference");
        }
        if (letters == 0 || digits == 0) Fail("expected a cell reference");
        if (col < 1 || col > kBiffMaxColumns || r < 1 || r > kBiffMaxRows) Fail("cell reference outside the sheet");
        row = static_cast<int>(r) - 1;
        column = col - 1;
    }

    // Only a reference, so the caller's string has to outlive the parser; ParseFormula uses the
    // parser within a single expression.
    const std::string& text_;
    size_t pos_ = 0;
    Formula formula_;
};

// Text that Excel converts to a number in arithmetic: a decimal number, blanks around it allowed.
bool TextAsNumber(const std::string& text, double& value) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // All of the text must be used up, so "12abc" fails. from_chars also reads words such as "inf"
    // and "nan", which the last test turns away.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// One of + - * / on two values; of two errors the left one is the result.
FormulaResult Arithmetic(FormulaToken::Kind kind, const FormulaResult& a, const FormulaResult& b) {
    // Errors are passed on before the zero test, so dividing an error by 0 yields that error and
    // not a division error.
    if (a.error) return a;
    if (b.error) return b;
    FormulaResult result;
    if (kind == FormulaToken::Add) result.number = a.number + b.number;
    else if (kind == FormulaToken::Sub) result.number = a.number - b.number;
    else if (kind == FormulaToken::Mul) result.number = a.number * b.number;
    else if (b.number == 0) result = FormulaResult{true, kErrorDivZero, 0};
    else result.number = a.number / b.number;
    return result;
}

}  // namespace

Formula ParseFormula(const std::string& text) { return FormulaParser(text).Parse(); }

std::string EncodeFormula(const Formula& formula) {
    std::string bytes;
    auto u8 = [&](unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); };
    // Words are written low byte first.
    auto u16 = [&](unsigned v) { u8(v); u8(v >> 8); };
    // The two high bits mark a relative row and a relative column, so they are set when the $ is
    // absent: column A gives 0xC000 in "A1", 0x4000 in "A$1" and 0 in "$A$1".
    auto columnWord = [](int column, bool absRow, bool absColumn) {
        return static_cast<unsigned>(column) | (absRow ? 0 : 0x8000) | (absColumn ? 0 : 0x4000);
    };
    for (const FormulaToken& t : formula.tokens) {
        switch (t.kind) {
        case FormulaToken::Ref:
            u8(t.referenceClass ? 0x24 : 0x44);   // tRef, reference or value class
            u16(t.row1);
            u16(columnWord(t.column1, t.absRow1, t.absColumn1));
            break;
        case FormulaToken::Area:
            // ParseFormula accepts a range anywhere a reference may stand, so "=A1:B2" gets this
            // far and is refused here.
            if (!t.referenceClass) throw PlatformError("A cell range may only be used as an argument of SUM");
            u8(0x25);                           // tArea, reference class
            u16(t.row1);
            u16(t.row2);
            u16(columnWord(t.column1, t.absRow1, t.absColumn1));
            u16(columnWord(t.column2, t.absRow2, t.absColumn2));
            break;
        case FormulaToken::Add: u8(0x03); break;
        case FormulaToken::Sub: u8(0x04); break;
        case FormulaToken::Mul: u8(0x05); break;
        case FormulaToken::Div: u8(0x06); break;
        case FormulaToken::Sum:
            // "=SUM(A1:A3)" becomes the bytes 25 00 00 02 00 00 C0 00 C0 for the range, followed
            // by 19 10 00 00 for the sum.
            if (t.arguments == 1) {
                u8(0x19);                       // tAttr with the SUM bit: the one-argument SUM Excel writes
                u8(0x10);
                u16(0);
            } else {
                u8(0x42);                       // tFuncVar, value class
                u8(static_cast<unsigned>(t.arguments));
                u16(0x0004);                    // SUM in the built-in function table
            }
            break;
        }
    }
    if (bytes.size() > 1800) throw PlatformError("Formula too long");
    return bytes;
}

// ---------------------------------------------------------------------------------------------------------------
// Results

// A reference or range still to be read, or a value already computed.
struct FormulaEvaluator::Operand {
    // References stay unread on the stack because their use decides how the cell is read: Sum
    // skips a text, while arithmetic tries to convert it to a number.
    bool reference = false;
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    FormulaResult value;
};

// Computes the formula in one cell and remembers the result, errors included, so a cell used by
// many formulas is run once. A cell without a formula gives 0 here; plain numbers and texts are
// handled by CellValue and Sum.
FormulaResult FormulaEvaluator::Evaluate(int row, int column, int depth) {
    // Packs both indexes into one key, which stays unique as long as the column fits in 16 bits.
    const uint64_t key = (uint64_t(row) << 16) | uint64_t(column);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    const FormulaCell cell = cell_(row, column);
    if (cell.kind != FormulaCell::Kind::Formula) return FormulaResult{};
    // With A1 = B1, B1 = A1 + C1 and C1 = 5, evaluating A1 runs B1, which finds A1 busy and takes
    // 0 for it; B1 and then A1 become 5.
    if (busy_[key]) return FormulaResult{};   // a circular reference counts as 0, as in Excel
    // Each step into another formula cell adds one to the depth, so a long chain ends in an
    // exception before the recursion can grow without limit.
    if (depth > 2000) throw PlatformError("Formulas refer to each other too deeply");
    busy_[key] = true;
    FormulaResult result = Run(*cell.formula, depth);
    if (!result.error && !std::isfinite(result.number)) result = FormulaResult{true, kErrorNumber, 0};
    busy_[key] = false;
    // Stored only now, when the result is final; while the formula runs, busy_ answers for this
    // cell instead.
    memo_[key] = result;
    return result;
}

// Relies on the order the parser produces: an operator or SUM comes after its operands, so they
// are already on the stack. The stack is not checked for missing operands, so a token list built
// another way must keep to this order.
FormulaResult FormulaEvaluator::Run(const Formula& formula, int depth) {
    std::vector<Operand> stack;
    for (const FormulaToken& t : formula.tokens) {
        Operand o;
        if (t.kind == FormulaToken::Ref || t.kind == FormulaToken::Area) {
            o.reference = true;
            o.row1 = t.row1;
            o.column1 = t.column1;
            // A single reference is treated as a range of one cell, so Sum needs just one loop for
            // both.
            o.row2 = t.kind == FormulaToken::Area ? t.row2 : t.row1;
            o.column2 = t.kind == FormulaToken::Area ? t.column2 : t.column1;
        } else if (t.kind == FormulaToken::Sum) {
            // The last operands on the stack are the arguments in the order they were written,
            // which Sum needs in order to report the first error.
            const std::vector<Operand> arguments(stack.end() - t.arguments, stack.end());
            stack.resize(stack.size() - t.arguments);
            o.value = Sum(arguments, depth);
        } else {
            // The right operand first: with circular references the order decides which cell sees which value.
            const FormulaResult b = ValueOf(stack.back(), depth);
            stack.pop_back();
            const FormulaResult a = ValueOf(stack.back(), depth);
            stack.pop_back();
            o.value = Arithmetic(t.kind, a, b);
        }
        stack.push_back(o);
    }
    // A formula that is only a reference, such as "=A1", is read here, since no operator has asked
    // for its value. An empty token list gives 0.
    return stack.empty() ? FormulaResult{} : ValueOf(stack.back(), depth);
}

// An operand of + - * /: a computed value, or the value of the one referenced cell.
FormulaResult FormulaEvaluator::ValueOf(const Operand& operand, int depth) {
    if (!operand.reference) return operand.value;
    return CellValue(operand.row1, operand.column1, depth);
}

// The value of one cell in arithmetic: empty is 0, a text must read as a number.
FormulaResult FormulaEvaluator::CellValue(int row, int column, int depth) {
    const FormulaCell cell = cell_(row, column);
    switch (cell.kind) {
    case FormulaCell::Kind::Empty: return FormulaResult{};
    case FormulaCell::Kind::Number: return FormulaResult{false, 0, cell.number};
    case FormulaCell::Kind::Text: {
        FormulaResult result;
        if (!TextAsNumber(*cell.text, result.number)) result = FormulaResult{true, kErrorValue, 0};
        return result;
    }
    // Goes through Evaluate so that the memo, the circular reference check and the depth limit
    // apply.
    case FormulaCell::Kind::Formula: return Evaluate(row, column, depth + 1);
    }
    return FormulaResult{};
}

// Inside a referenced range, texts and empty cells are skipped; the first error is the result.
FormulaResult FormulaEvaluator::Sum(const std::vector<Operand>& arguments, int depth) {
    FormulaResult total;
    for (const Operand& a : arguments) {
        // After an error the remaining arguments are not read at all, so formulas in them are not
        // evaluated either.
        if (total.error) break;
        if (!a.reference) {
            if (a.value.error) total = a.value;
            else total.number += a.value.number;
            continue;
        }
        // Both corners are included and cells are read row by row, which decides the error that
        // wins when there are several: A1:B2 is read as A1, B1, A2, B2. A text "5" in A1 adds
        // nothing to SUM(A1), although A1+B1 would count it as 5.
        for (int r = a.row1; r <= a.row2 && !total.error; ++r)
            for (int c = a.column1; c <= a.column2 && !total.error; ++c) {
                const FormulaCell cell = cell_(r, c);
                if (cell.kind == FormulaCell::Kind::Number) {
                    total.number += cell.number;
                } else if (cell.kind == FormulaCell::Kind::Formula) {
                    const FormulaResult v = Evaluate(r, c, depth + 1);
                    if (v.error) total = v;
                    else total.number += v.number;
                }
            }
    }
    return total;
}

}  // namespace tessarium
