/*
 * Builds the form over freshly made sample tables and reads stored cells back through a second
 * SurveyTables of its own.
 */
#include "form_fixture.h"

#include "survey_fixture.h"

namespace kraneol::test {

void FormTest::OpenForm(int records) {
    MakeDatabase(directory_, SampleCrossings(records));
    // The form opens its tables while being constructed, so their files must exist by now.
    form_ = std::make_unique<TForm1>(directory_, dialogs_);
}

std::string FormTest::Stored(int row, const char* field) {
    SurveyTables other(directory_);
    other.Table1.Open();
    const std::string text = other.Table1.TextAt(row, other.Table1.FieldByName(field));
    other.Table1.Close();
    return text;
}

}  // namespace kraneol::test
