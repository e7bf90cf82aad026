// The one instance of the report's settings.
#include "report/report_settings.h"

ReportSettings report_settings;
