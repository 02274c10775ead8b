-- Version 1 to 2: each result's estimated calories. Older rows keep NULL there, which sums skip.
ALTER TABLE Achievement ADD COLUMN CalorieBurnt DOUBLE;
