#include "form_fixture.h"

#include "survey_fixture.h"

namespace kraneol::test {

void FormTest::OpenForm(int records) {
    MakeDatabase(directory_, SampleCrossings(records));
    form_ = std::make_unique<TForm1>(directory_, dialogs_);
}

}  // namespace kraneol::test
