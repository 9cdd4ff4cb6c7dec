// Counts the heap allocations of the whole process: linking this file replaces the global
// operator new and delete with counting ones over malloc and free.
#pragma once

unsigned long heapAllocations();
