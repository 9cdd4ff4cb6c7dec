// Every seed of the recall fuzzer runs through its harness: no crash, no assertion, no read
// past the end (under the sanitizers), and the recalled settings survive a save and recall.
#include "FuzzerCorpus.h"

TEST(RecallCorpus, EverySeedRuns) { EXPECT_GT(replayCorpus(KELVO_RECALL_CORPUS), 10u); }
