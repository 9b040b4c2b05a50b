/*
 * Tests the SQL reader against the texts the writers build. ParseSql turns a statement into a
 * variant holding a create-table, select-into or select-all statement, and the Describe helpers
 * flatten that variant into one line so each case is checked by a single string comparison. A
 * second table holds texts that must each be refused with a SqlError of a given kind: syntax, or
 * invalid name for names that become file names. A third test checks that each of the three
 * single-statement readers throws when handed another reader's statement.
 */
#include "engine/SqlStatement.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes a column as "[name] type" and adds "(size)" or "(size,decimals)" only when a size was
// read, so decimals without a size never show. Example: name AMOUNT, type word Numeric, size 10
// and decimals 2 give "[AMOUNT] Numeric(10,2)".
std::wstring Describe(const SqlColumnDefinition& column) {
    std::wstring text = L"[" + column.name + L"] " + column.typeWord;
    if (column.size) {
        text += L"(" + std::to_wstring(*column.size);
        if (column.decimals) {
            text += L"," + std::to_wstring(*column.decimals);
        }
        text += L")";
    }
    return text;
}

// The statement as the reader understood it, in one line for comparison.
std::wstring Describe(const SqlStatement& statement) {
    // The variant is tested one alternative at a time. The final std::get on SelectAllStatement
    // throws std::bad_variant_access for any other alternative, so anything that gets past both
    // checks must be a select-all.
    if (const auto* create = std::get_if<CreateTableStatement>(&statement)) {
        std::wstring text = L"CREATE [" + create->tableName + L"]";
        for (const SqlColumnDefinition& column : create->columns) {
            text += L" " + Describe(column);
        }
        return text;
    }
    // The folder is kept exactly as it stood after "DATABASE=", leading blank included, as the
    // "folder= /tmp" case expects.
    if (const auto* into = std::get_if<SelectIntoStatement>(&statement)) {
        return L"INTO type=" + into->connectType + L" folder=" + into->folder + L" target=[" +
               into->targetTable + L"] source=[" + into->sourceTable + L"]";
    }
    return L"FROM [" + std::get<SelectAllStatement>(statement).tableName + L"]";
}

} // namespace

TEST(SqlStatement, ReadsTheStatementsTheWritersBuild) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // The expected texts keep each type word in the spelling it was written in, while the case of
    // keywords, spacing and the trailing semicolon are dropped.
    const Case cases[] = {
        // The writers' own texts: two blanks after TABLE, bracketed names.
        {L"Create TABLE  [ORDERS]([ID] Numeric,[NAME] Character(20))",
         L"CREATE [ORDERS] [ID] Numeric [NAME] Character(20)"},
        {L"Create TABLE  [ORDERS]([ID] Number,[NAME] text,[OK] YesNO,[PIC] OleObject)",
         L"CREATE [ORDERS] [ID] Number [NAME] text [OK] YesNO [PIC] OleObject"},
        {L"Create TABLE  [my table]([AMOUNT] Numeric(10,2),[WHEN] DateTime,[Cust No] Picture);",
         L"CREATE [my table] [AMOUNT] Numeric(10,2) [WHEN] DateTime [Cust No] Picture"},
        // Keywords in any case, blanks anywhere between the parts.
        {L"  create\ttable [t] ( [a] Logical , [b] date ( 8 ) , [c] Numeric( 5 , 1 ) ) ;  ",
         L"CREATE [t] [a] Logical [b] date(8) [c] Numeric(5,1)"},
        {L"CREATE TABLE t (a Integer, b_2 Currency)", L"CREATE [t] [a] Integer [b_2] Currency"},
        // Names are data: nothing in brackets is syntax.
        {L"Create TABLE  [x); DROP TABLE y; --]([a,b) text] Memo,[ 'q\" ] General)",
         L"CREATE [x); DROP TABLE y; --] [a,b) text] Memo [ 'q\" ] General"},
        {L"Create TABLE  [..x]([.] Memo)", L"CREATE [..x] [.] Memo"},
        {L"SELECT * FROM [my table]", L"FROM [my table]"},
        {L"select * from orders;", L"FROM [orders]"},
        {L"select * into [dBase 5.0;DATABASE=/data/in;out dir].[EXmy_table] from [my table]",
         L"INTO type=dBase 5.0 folder=/data/in;out dir target=[EXmy_table] source=[my table]"},
        {L"SELECT * INTO [DBASE 5.0; database = /tmp].[EXR_] FROM [R_]",
         L"INTO type=DBASE 5.0 folder= /tmp target=[EXR_] source=[R_]"},
    };
    for (const Case& c : cases) {
        // The trace narrows the wide text by copying each wchar_t into a char, which reads
        // correctly only for ASCII; every text here is ASCII.
        SCOPED_TRACE(testing::Message() << "statement: " << std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(Describe(ParseSql(c.text)), c.expected);
    }
}

TEST(SqlStatement, RefusesMalformedStatementsAndHostileNames) {
    using Kind = SqlError::Kind;
    struct Case {
        std::wstring text;
        Kind kind;
    };
    // The text with an embedded NUL is built with an explicit length of 29, so the NUL and
    // everything after it reach the reader; as a plain C string it would end at "[a".
    const Case cases[] = {
        {L"", Kind::Syntax},
        {L"DROP TABLE [T]", Kind::Syntax},
        {L"createtable [t]([a] text)", Kind::Syntax},
        {L"Create TABLE  [T]()", Kind::Syntax},
        {L"Create TABLE  [T]([A] text,)", Kind::Syntax},
        {L"Create TABLE  [T]([A])", Kind::Syntax},
        {L"Create TABLE  [T]([A] 5)", Kind::Syntax},
        {L"Create TABLE  [T]([A] text", Kind::Syntax},
        {L"Create TABLE  [T([A] text)", Kind::Syntax},
        {L"Create TABLE  [a]b]([A] text)", Kind::Syntax},
        {L"Create TABLE  [T]([A] text); DROP TABLE [T]", Kind::Syntax},
        {L"Create TABLE  [T]([A] text);;", Kind::Syntax},
        {L"Create TABLE  [T]([A] text(5,2,1))", Kind::Syntax},
        {L"Create TABLE  [T]([A] text(99999999))", Kind::Syntax},
        {L"Create TABLE  [T]([A] text(-1))", Kind::Syntax},
        {L"select * from [t] where 1=1", Kind::Syntax},
        {L"select a from [t]", Kind::Syntax},
        {L"select * into [dBase 5.0].[x] from [y]", Kind::Syntax},
        {L"select * into [dBase 5.0;DATABASE=].[x] from [y]", Kind::Syntax},
        {L"select * into [dBase 5.0;FOLDER=/tmp].[x] from [y]", Kind::Syntax},
        {L"select * into x from [y]", Kind::Syntax},
        // A table name becomes a file name.
        {L"Create TABLE  []([A] text)", Kind::InvalidName},
        {L"Create TABLE  [.]([A] text)", Kind::InvalidName},
        {L"Create TABLE  [..]([A] text)", Kind::InvalidName},
        {L"Create TABLE  [../../etc/passwd]([A] text)", Kind::InvalidName},
        {L"Create TABLE  [a/b]([A] text)", Kind::InvalidName},
        {L"Create TABLE  [a\tb]([A] text)", Kind::InvalidName},
        {std::wstring(L"Create TABLE  [a\0b]([A] text)", 29), Kind::InvalidName},
        {L"Create TABLE  [a\x7f]([A] text)", Kind::InvalidName},
        {L"Create TABLE  [T]([] text)", Kind::InvalidName},
        {L"SELECT * FROM [..]", Kind::InvalidName},
        {L"select * into [dBase 5.0;DATABASE=/tmp].[../x] from [y]", Kind::InvalidName},
        {L"select * into [dBase 5.0;DATABASE=/tmp].[x] from []", Kind::InvalidName},
    };
    for (const Case& c : cases) {
        // Cases are named by their index in the array, because some texts hold a tab, a NUL or DEL
        // that would not print well in a trace.
        SCOPED_TRACE(testing::Message() << "statement #" << (&c - cases));
        // Every text must throw. Reaching ADD_FAILURE means the reader accepted it, and an
        // exception of any other type escapes to gtest, which also fails the test.
        try {
            ParseSql(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SqlError& error) {
            EXPECT_EQ(error.GetKind(), c.kind) << error.what();
        }
    }
}

// Each narrow reader returns its own statement type and throws SqlError on the others' texts,
// whereas ParseSql accepts all three kinds.
TEST(SqlStatement, EachReaderTakesOnlyItsOwnStatement) {
    EXPECT_EQ(ParseCreateTable(L"Create TABLE  [T]([A] text)").tableName, L"T");
    EXPECT_EQ(ParseSelectAll(L"SELECT * FROM [T]").tableName, L"T");
    EXPECT_EQ(ParseSelectInto(L"select * into [dBase 5.0;DATABASE=/d].[E] from [T]").folder, L"/d");
    EXPECT_THROW(ParseSelectAll(L"Create TABLE  [T]([A] text)"), SqlError);
    EXPECT_THROW(ParseCreateTable(L"SELECT * FROM [T]"), SqlError);
    EXPECT_THROW(ParseSelectInto(L"SELECT * FROM [T]"), SqlError);
}
