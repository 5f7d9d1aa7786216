// The configuration save (101) and load (102) pages. (Being built.)
#pragma once
