#pragma once

// The viewer's string table (AgreementViewer.rc).
#define kViewerStrClose 100
