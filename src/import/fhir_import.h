#pragma once
// Claims from FHIR ExplanationOfBenefit resources (R4, as the CARIN Blue
// Button profiles lay them out; STU3 where the same fields serve): one
// resource, a Bundle of any type whose references to its other entries and
// to contained resources are followed, or NDJSON, one resource a line.
// One claim per ExplanationOfBenefit.

#include "import/import_plan.h"

#include <QByteArray>
#include <QDate>

namespace vx::import {

ReadResult fhirClaims(const QByteArray& bytes, const QDate& today);

// Whether the bytes look like JSON (their first character that is not
// blank is "{" or "["), for telling a FHIR file from a CSV.
bool looksLikeJson(const QByteArray& bytes);

} // namespace vx::import
